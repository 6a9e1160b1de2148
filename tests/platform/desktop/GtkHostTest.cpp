/*
 * Checks the GTK host from the outside: when its window appears, when it draws, how X keys, clicks
 * and wheel steps reach the views, and what ends up on the screen. Each test builds its views in
 * `launch`, before the main loop turns, and acts in `script`, which waits for the window to be
 * mapped or drawn before sending input or counting frames. `framesDrawn()` is compared before and
 * after a stretch of pumping to tell drawing from idling. Scripts run outside a turn of the app's
 * run loop, so several call `noteChange()` after changing views directly.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Headless.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Label.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/desktop/DesktopFixture.h"

using namespace ui;
using desktoptest::DesktopRun;

namespace {


TEST(GtkHostTest, WindowAppearsAtTheScreenSizeOnlyAfterMakeKeyAndVisible) {
    DesktopRun run;
    run.launch = [](DesktopRun& r) { r.makeWindow(); };
    run.script = [](DesktopRun& r) {
        GtkWidget* toplevel = r.host().toplevel();
        // Gives a window that wrongly showed itself time to do so before the checks.
        DesktopRun::pump(0.3);
        EXPECT_FALSE(gtk_widget_get_mapped(toplevel));
        EXPECT_EQ(r.host().framesDrawn(), 0u);

        r.window->makeKeyAndVisible();
        // Mapping and the first frame are separate events, so both are awaited.
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return gtk_widget_get_mapped(toplevel) && r.host().framesDrawn() > 0; }));
        GdkWindow* native = gtk_widget_get_window(toplevel);
        EXPECT_EQ(gdk_window_get_width(native), 375);
        EXPECT_EQ(gdk_window_get_height(native), 667);
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(toplevel)), "Marlune");
        EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(toplevel)));
    };
    EXPECT_EQ(run.start(), 0);
}

TEST(GtkHostTest, IdleWindowIsNotRedrawnAndTimersFireOnTime) {
    DesktopRun run;
    run.launch = [](DesktopRun& r) { r.makeWindow()->makeKeyAndVisible(); };
    run.script = [](DesktopRun& r) {
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return r.host().framesDrawn() > 0; }));
        // Frames still due from the window's appearance must land before the count is taken; the
        // comparison below allows not even one more.
        DesktopRun::pump(0.3);
        const unsigned frames = r.host().framesDrawn();
        DesktopRun::pump(0.5);
        EXPECT_EQ(r.host().framesDrawn(), frames) << "nothing changed, nothing drawn";

        auto& loop = fnd::RunLoop::main();
        const double start = loop.now();
        // Zero stands for not fired yet, which is what the wait tests.
        double firedAt = 0;
        loop.performAfter(0.2, [&] { firedAt = loop.now(); });
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return firedAt > 0; }, 2));
        // A timer may be up to 0.1 s late but not early at all.
        EXPECT_GE(firedAt - start, 0.2);
        EXPECT_LT(firedAt - start, 0.3);
        // A view animating needs frames while it runs, and none after.
        auto box = View::create(Rect(0, 0, 50, 50));
        r.window->addSubview(box);
        DesktopRun::pump(0.1);
        const unsigned before = r.host().framesDrawn();
        View::animate(0.5, [&] { box->setCenter({ 300, 500 }); });
        r.host().noteChange();  // the app animates inside a turn of the loop; this script runs outside it
        DesktopRun::pump(0.6);
        // More than 10 frames in a 0.5 s animation means over 20 a second, so a single redraw at
        // the end would not pass.
        EXPECT_GT(r.host().framesDrawn(), before + 10);
        // Lets the animation's last frame land before the count that must then stand still.
        DesktopRun::pump(0.2);
        const unsigned after = r.host().framesDrawn();
        DesktopRun::pump(0.4);
        EXPECT_EQ(r.host().framesDrawn(), after);
    };
    EXPECT_EQ(run.start(), 0);
}

// What loads shows something endless: the pull-to-refresh spinner, the article's loading picture.
// Each keeps frames coming while it plays and shows, and none once it stops.
TEST(GtkHostTest, EndlessAnimationsGetFramesOnlyWhileTheyPlay) {
    // `start` returns a view that is already playing. `stop` takes the base type so that one table
    // can hold both kinds, and casts back where it needs to.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<View>()> start;
        std::function<void(View&)> stop;
    };
    const Case cases[] = {
        { "a spinner",
          [] {
              auto spinner = View::create<ActivityIndicatorView>(Rect(100, 100, 40, 40));
              spinner->startAnimating();
              return spinner;
          },
          [](View& view) { static_cast<ActivityIndicatorView&>(view).stopAnimating(); } },
        { "an image playing frames forever",
          [] {
              auto frames = View::create<ImageView>(Rect(100, 100, 40, 40));
              frames->setAnimationImages({ Image::fromPixels(1, 1, { 0xffff0000 }),
                                           Image::fromPixels(1, 1, { 0xff0000ff }) });
              // Even if 0.2 s covers both pictures, they change only about five times in the half
              // second measured. The more than ten frames wanted below therefore cannot come from
              // picture changes alone.
              frames->setAnimationDuration(0.2);
              frames->startAnimating();
              return frames;
          },
          [](View& view) { view.setHidden(true); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh run for each case, destroyed at the end of the pass, so the first case's window
        // and host are gone before the second starts.
        DesktopRun run;
        run.launch = [](DesktopRun& r) { r.makeWindow()->makeKeyAndVisible(); };
        run.script = [&](DesktopRun& r) {
            ASSERT_TRUE(DesktopRun::waitUntil([&] { return r.host().framesDrawn() > 0; }));
            DesktopRun::pump(0.2);
            auto view = c.start();
            r.window->addSubview(view);
            r.host().noteChange();  // the app starts it inside a turn of the loop; this script runs outside it
            const unsigned before = r.host().framesDrawn();
            DesktopRun::pump(0.5);
            EXPECT_GT(r.host().framesDrawn(), before + 10) << "frames while it plays";
            c.stop(*view);
            // Stopping also happens outside a turn of the loop, so the host has to be told again.
            r.host().noteChange();
            DesktopRun::pump(0.2);
            const unsigned after = r.host().framesDrawn();
            DesktopRun::pump(0.4);
            EXPECT_EQ(r.host().framesDrawn(), after) << "none once it stopped";
        };
        EXPECT_EQ(run.start(), 0);
    }
}

double cpuSeconds() {
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time of the whole process, all its threads included. With 1 s and 2 s of
    // whole seconds and 500000 and 250000 microseconds, the result is 3 + 0.75 = 3.75.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(GtkHostTest, IdleWindowUsesAlmostNoProcessorTime) {
    // At the 1% limit below, five seconds leave room for about 50 ms of processor time.
    constexpr double kSeconds = 5;
    DesktopRun run;
    run.launch = [](DesktopRun& r) {
        r.makeWindow();
        auto label = View::create<Label>(Rect(20, 100, 335, 40));
        label->setText("Nothing happens here");
        r.window->addSubview(label);
        r.window->makeKeyAndVisible();
    };
    run.script = [&](DesktopRun& r) {
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return r.host().framesDrawn() > 0; }));
        // Start-up drawing would count as idle cost if measuring began at the first frame.
        DesktopRun::pump(0.5);
        // Idle the way the app idles: blocked in the GLib loop, not in a test's polling.
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        // GLib wants a plain function pointer, so the lambda captures nothing and gets the loop as
        // its data argument.
        g_timeout_add(static_cast<guint>(kSeconds * 1000), [](gpointer l) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        }, loop);
        // Nesting a loop inside the script's idle callback is allowed, and it sleeps until a
        // source is ready. `pump` would wake every 2 ms and add its own cost to the measurement.
        g_main_loop_run(loop);
        g_main_loop_unref(loop);
        // The real elapsed time is the divisor, as the timeout may fire later than asked.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double share = (cpuSeconds() - cpuBefore) / wall;
        std::printf("idle window: %.3f%% of one core over %.1f s\n", share * 100, wall);
        EXPECT_LT(share, 0.01);
    };
    EXPECT_EQ(run.start(), 0);
}

TEST(GtkHostTest, UrlOnTheCommandLineReachesTheDelegateAfterLaunch) {
    DesktopRun run;
    run.arguments = { "wb1234567890://response?status=1&x=a%20b" };
    run.launch = [](DesktopRun& r) { r.makeWindow()->makeKeyAndVisible(); };
    run.script = [](DesktopRun& r) {
        // The wait belongs in the script, since the app terminates as soon as the script returns.
        // Two entries are expected: the launch and the opened URL.
        EXPECT_TRUE(DesktopRun::waitUntil([&] { return r.delegateCalls.size() == 2; }, 2));
    };
    EXPECT_EQ(run.start(), 0);
    // The recorded list also fixes the order, and `%20` must arrive undecoded.
    EXPECT_EQ(run.delegateCalls,
              (std::vector<std::string> { "launch", "open wb1234567890://response?status=1&x=a%20b" }));
}

TEST(GtkHostTest, KeysTypeIntoTheFocusedFieldAndEscapeCancelsTheAlert) {
    struct AlertLog : AlertViewDelegate {
        std::vector<long> pressed;
        void clickedButtonAtIndex(AlertView&, long index) override { pressed.push_back(index); }
    };
    DesktopRun run;
    // Filled in `launch` and used in `script`. Both lambdas capture it by reference, which holds
    // because `start()` returns before these locals go.
    std::shared_ptr<TextField> field;
    auto alertLog = std::make_shared<AlertLog>();
    int returns = 0;
    run.launch = [&](DesktopRun& r) {
        r.makeWindow();
        field = View::create<TextField>(Rect(20, 100, 335, 40));
        field->onReturn = [&](TextField&) { ++returns; };
        r.window->addSubview(field);
        r.window->makeKeyAndVisible();
    };
    run.script = [&](DesktopRun& r) {
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return r.host().framesDrawn() > 0; }));
        DesktopRun::pump(0.2);
        // Inside the field, which spans x 20 to 355 and y 100 to 140. The click gives it the focus
        // that the keys need.
        r.click({ 100, 120 });
        ASSERT_TRUE(field->isEditing());
        // The x is there to be deleted: "newsx" and then one backspace leaves "news".
        for (unsigned keysym : { GDK_KEY_n, GDK_KEY_e, GDK_KEY_w, GDK_KEY_s, GDK_KEY_x, GDK_KEY_BackSpace })
            r.key(keysym);
        EXPECT_EQ(field->text(), "news");
        r.key(GDK_KEY_Return);
        EXPECT_EQ(returns, 1);

        AlertView::create("Network", "No connection", alertLog, "OK", { "Retry" })->show();
        // The alert was shown from the script, so the host must hear of it before Escape is sent.
        r.host().noteChange();
        ASSERT_TRUE(AlertView::visibleAlert());
        r.key(GDK_KEY_Escape);
        EXPECT_FALSE(AlertView::visibleAlert());
        // Escape has to report exactly one press, at index 0, and not merely make the alert
        // vanish.
        EXPECT_EQ(alertLog->pressed, (std::vector<long> { 0 }));
    };
    EXPECT_EQ(run.start(), 0);
}

TEST(GtkHostTest, ClickOnAButtonFiresItsAction) {
    DesktopRun run;
    int pressed = 0;
    run.launch = [&](DesktopRun& r) {
        r.makeWindow();
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame(Rect(100, 300, 160, 44));
        button->setTitle("Read");
        button->addTarget([&](Control&) { ++pressed; }, ControlEventTouchUpInside);
        r.window->addSubview(button);
        r.window->makeKeyAndVisible();
    };
    run.script = [&](DesktopRun& r) {
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return gtk_widget_get_mapped(r.host().toplevel()); }));
        DesktopRun::pump(0.2);
        // The button covers x 100 to 260 and y 300 to 344, so (20, 20) misses it, while (180, 322)
        // is its centre. The miss comes first to show that a click elsewhere does not count.
        r.click({ 20, 20 });
        EXPECT_EQ(pressed, 0);
        r.click({ 180, 322 });
        EXPECT_EQ(pressed, 1);
    };
    EXPECT_EQ(run.start(), 0);
}

TEST(GtkHostTest, DragScrollsAList) {
    DesktopRun run;
    std::shared_ptr<ScrollView> list;
    run.launch = [&](DesktopRun& r) {
        r.makeWindow();
        list = View::create<ScrollView>(Rect(0, 0, 375, 667));
        list->setContentSize({ 375, 4000 });
        // Forty rows of 100 fill the content height of 4000; cells 99 high leave a one-point line
        // between them.
        for (int row = 0; row < 40; ++row) {
            auto cell = View::create(Rect(0, row * 100, 375, 99));
            cell->setBackgroundColor(row % 2 ? Color::whiteColor() : Color::lightGrayColor());
            list->addSubview(cell);
        }
        r.window->addSubview(list);
        r.window->makeKeyAndVisible();
    };
    run.script = [&](DesktopRun& r) {
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return gtk_widget_get_mapped(r.host().toplevel()); }));
        DesktopRun::pump(0.2);
        // The finger's path is 300 points upwards. The check asks only for more than 200, which
        // leaves room for movement used up before scrolling begins, and sets no limit at 300
        // because the list may coast on.
        r.drag({ 180, 550 }, { 180, 250 });
        // The offset is read once the list has come to rest.
        DesktopRun::waitUntil([&] { return !list->isDecelerating(); }, 5);
        EXPECT_GT(list->contentOffset().y, 200);
        EXPECT_LE(list->contentOffset().y, list->maximumContentOffset().y);
    };
    EXPECT_EQ(run.start(), 0);
}

// The wheel moves the innermost scroll view under the pointer that can move that way: a list
// inside a sideways pager, as the gallery nests them. Ctrl+wheel pinches, ending by itself.
TEST(GtkHostTest, WheelScrollsTheInnermostScrollViewThatCanMoveAndCtrlWheelPinches) {
    DesktopRun run;
    std::shared_ptr<ScrollView> pager, list;
    std::vector<GestureRecognizerState> pinchStates;
    double pinchScale = 1;
    run.launch = [&](DesktopRun& r) {
        r.makeWindow();
        pager = View::create<ScrollView>(Rect(0, 0, 375, 667));
        // The pager is 1125 wide but no taller than its frame, so it moves only sideways; the list
        // inside is as wide as its frame and moves only up and down. Each wheel direction thus has
        // exactly one view that can take it.
        pager->setContentSize({ 375 * 3, 667 });
        list = View::create<ScrollView>(Rect(0, 0, 375, 667));
        list->setContentSize({ 375, 4000 });
        pager->addSubview(list);
        r.window->addSubview(pager);
        // Attached to the window, above both scroll views, so it gets the pinch whichever of them
        // is under the pointer.
        auto pinch = GestureRecognizer::create<PinchGestureRecognizer>();
        pinch->addTarget([&](GestureRecognizer& g) {
            pinchStates.push_back(g.state());
            pinchScale = static_cast<PinchGestureRecognizer&>(g).scale();
        });
        r.window->addGestureRecognizer(pinch);
        r.window->makeKeyAndVisible();
    };
    run.script = [&](DesktopRun& r) {
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return gtk_widget_get_mapped(r.host().toplevel()); }));
        DesktopRun::pump(0.2);
        const Point middle { 187, 333 };
        r.wheel(middle, 5);
        // The offset may change over later turns of the loop, hence the wait instead of a direct
        // check.
        EXPECT_TRUE(DesktopRun::waitUntil([&] { return list->contentOffset().y > 0; }, 2)) << "down: the list";
        EXPECT_EQ(pager->contentOffset().x, 0);
        r.wheel(middle, 7);
        EXPECT_TRUE(DesktopRun::waitUntil([&] { return pager->contentOffset().x > 0; }, 2))
            << "sideways: the pager, as the list cannot";

        // Noted before the Ctrl steps because the list has already scrolled; it must stay at this
        // exact value, not at zero.
        const double listY = list->contentOffset().y;
        r.wheel(middle, 4, GDK_KEY_Control_L);
        r.wheel(middle, 4, GDK_KEY_Control_L);
        EXPECT_EQ(list->contentOffset().y, listY) << "a pinch does not scroll";
        ASSERT_FALSE(pinchStates.empty());
        EXPECT_EQ(pinchStates.front(), GestureRecognizerState::Began);
        // Both wheel steps together have to pass 1.1, from a start of 1.
        EXPECT_GT(pinchScale, 1.1) << "up zooms in";
        // No event marks the end of a wheel pinch, so the recogniser has to reach Ended with no
        // further input. That comes later, which is why the state is polled.
        EXPECT_TRUE(DesktopRun::waitUntil([&] { return pinchStates.back() == GestureRecognizerState::Ended; }, 2));
    };
    EXPECT_EQ(run.start(), 0);
}

TEST(GtkHostTest, ScreenshotShowsTheViewTree) {
    DesktopRun run;
    run.launch = [](DesktopRun& r) {
        r.makeWindow();
        auto bar = View::create(Rect(0, 0, 375, 64));
        // On a 0 to 255 scale, 0.8 is 204 (0xcc) and 0.1 is 25.5, rounded to 26 (0x1a), giving the
        // 0xcc1a1a looked for below.
        bar->setBackgroundColor(Color(0.8, 0.1, 0.1, 1));
        r.window->addSubview(bar);
        auto title = View::create<Label>(Rect(20, 20, 335, 30));
        title->setText("Campus news");
        title->setTextColor(Color::whiteColor());
        bar->addSubview(title);
        auto card = View::create(Rect(40, 200, 295, 200));
        // By the same sum 0.3 is 76.5, so 0x4d, and 0.9 is 229.5, so 0xe6. The tolerance of 2 in
        // `showsColour` absorbs rounding the other way.
        card->setBackgroundColor(Color(0.1, 0.3, 0.9, 1));
        card->layer().setCornerRadius(12);
        r.window->addSubview(card);
        r.window->makeKeyAndVisible();
    };
    run.script = [](DesktopRun& r) {
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return r.host().framesDrawn() > 0; }));
        DesktopRun::pump(0.3);
        GdkPixbuf* shot = r.screenshot();
        ASSERT_TRUE(shot);
        // Left of the title, which begins at x 20, so no letter can cover the pixel.
        EXPECT_TRUE(DesktopRun::showsColour(shot, 5, 5, 0xcc1a1a));
        EXPECT_TRUE(DesktopRun::showsColour(shot, 187, 300, 0x1a4de6));
        EXPECT_TRUE(DesktopRun::showsColour(shot, 187, 600, 0xffffff));
        // One point in from the card's corner at (40, 200). The corner arc of radius 12 is centred
        // on (52, 212), about 15.6 away, so the pixel lies outside the card and shows the white
        // window.
        EXPECT_TRUE(DesktopRun::showsColour(shot, 41, 201, 0xffffff)) << "the card's rounded corner";
        // Pictures are saved only when the variable names a folder. The first is the X server's
        // view of the window; the second is rendered straight from the view tree at scale 2.
        if (const char* folder = std::getenv("MARLUNE_SCREENSHOTS")) {
            gdk_pixbuf_save(shot, (std::string(folder) + "/desktop-window.png").c_str(), "png", nullptr, nullptr);
            render::renderToPng(*r.window, 2, std::string(folder) + "/desktop-window@2x.png");
        }
        g_object_unref(shot);
    };
    EXPECT_EQ(run.start(), 0);
}

}  // namespace
