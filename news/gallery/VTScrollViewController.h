#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace news {

// Full-screen gallery of a picture set's three pictures, swiped through endlessly. The outer
// paging view is three screens wide and always comes to rest on the middle screen: after each
// page move the pictures rotate one place and the view jumps back to the centre.
class VTScrollViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    VTScrollViewController() = default;

    std::string className() const override { return "VTScrollViewController"; }

    // Read once, when the view loads: "|"-joined picture addresses (parts 1, 3, 5) and captions
    // (parts 0, 1, 2). The title is kept and not shown.
    const std::string& show_link() const { return _show_link; }
    void setShow_link(std::string link) { _show_link = std::move(link); }
    const std::string& show_title() const { return _show_title; }
    void setShow_title(std::string title) { _show_title = std::move(title); }
    const std::string& show_subtitle() const { return _show_subtitle; }
    void setShow_subtitle(std::string subtitle) { _show_subtitle = std::move(subtitle); }

    void viewDidLoad() override;

    void loadImageData();
    void addScrollView();
    void addImageViews();
    void addPageControl();
    void addLabel();
    void addBackBtn();
    void setDefaultImage();
    void reloadImage();

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    void back(ui::Control& sender);

    // State a test or the row that opened the gallery may look at.
    int currentImageIndex() const { return _currentImageIndex; }
    int first_pan() const { return _first_pan; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return _scrollView; }
    const std::shared_ptr<ui::ScrollView>& scv_left() const { return _scv_left; }
    const std::shared_ptr<ui::ScrollView>& scv_center() const { return _scv_center; }
    const std::shared_ptr<ui::ScrollView>& scv_right() const { return _scv_right; }
    const std::shared_ptr<ui::ImageView>& leftImageView() const { return _leftImageView; }
    const std::shared_ptr<ui::ImageView>& centerImageView() const { return _centerImageView; }
    const std::shared_ptr<ui::ImageView>& rightImageView() const { return _rightImageView; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return _pageControl; }
    const std::shared_ptr<ui::Label>& label() const { return _label; }
    const std::shared_ptr<ui::Button>& backbtn() const { return _backbtn; }
    // The address the view was last given for its picture ("" for none).
    std::string imageAddressShownBy(const ui::ImageView& imageView) const;

private:
    std::shared_ptr<ui::ScrollView> makeZoomView(double x, long tag);
    std::shared_ptr<ui::ImageView> addImageView(ui::ScrollView& zoomView, long tag);
    void setImage(const std::shared_ptr<ui::ImageView>& imageView, int index);
    void showCaption(int index);
    // What the key holds, or "" when the input had too few parts.
    static std::string valueFor(const std::map<std::string, std::string>& values, int index);

    std::shared_ptr<ui::ScrollView> _scrollView;
    std::shared_ptr<ui::ScrollView> _scv_left;
    std::shared_ptr<ui::ScrollView> _scv_center;
    std::shared_ptr<ui::ScrollView> _scv_right;
    std::shared_ptr<ui::ImageView> _leftImageView;
    std::shared_ptr<ui::ImageView> _centerImageView;
    std::shared_ptr<ui::ImageView> _rightImageView;
    std::shared_ptr<ui::PageControl> _pageControl;
    std::shared_ptr<ui::Label> _label;
    std::shared_ptr<ui::Button> _backbtn;
    std::map<std::string, std::string> _imageData;
    std::map<std::string, std::string> imageNameArray;
    int _currentImageIndex { 0 };
    int _imageCount { 3 };
    int _first_pan { 0 };
    std::string _show_title;
    std::string _show_link;
    std::string _show_subtitle;
    std::map<const ui::ImageView*, std::string> _addressShown;
};

}  // namespace news
