#pragma once

class PullTableView;

// Told when the user triggers a refresh or a load-more. Both are required: the list calls them
// without asking. The matching busy flag is already true; the owner ends the work by setting it
// back to false.
class PullTableViewDelegate {
public:
    virtual ~PullTableViewDelegate() = default;

    virtual void pullTableViewDidTriggerRefresh(PullTableView& pullTableView) = 0;
    virtual void pullTableViewDidTriggerLoadMore(PullTableView& pullTableView) = 0;
};
