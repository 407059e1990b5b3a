#pragma once

#include <optional>

namespace tessaloop {

// What the list editing needs of the view that shows the FileList: its
// selection, scrolling and focus. Positions count from 1.
class FileListView {
public:
    virtual ~FileListView() = default;

    virtual std::optional<int> selectedPosition() const = 0;
    virtual void select(int position) = 0;
    // Scrolls as little as needed for the row to be fully visible.
    virtual void scrollIntoView(int position) = 0;
    virtual void focus() = 0;
};

} // namespace tessaloop
