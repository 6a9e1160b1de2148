#pragma once

class LoadMoreTableFooterView;

class LoadMoreTableFooterDelegate {
public:
    virtual ~LoadMoreTableFooterDelegate() = default;

    // A drag ended 65 points or more past the end; sent before the loading state begins.
    virtual void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) = 0;
};
