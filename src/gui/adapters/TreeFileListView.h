#pragma once

#include "filelist/FileListView.h"

class QTreeView;

namespace tessaloop {

// The list editing's view of fileListView: its selection, scrolling and focus.
class TreeFileListView : public FileListView {
public:
    explicit TreeFileListView(QTreeView& view) : m_view(view) {}

    std::optional<int> selectedPosition() const override;
    void select(int position) override;
    void scrollIntoView(int position) override;
    void focus() override;

private:
    QTreeView& m_view;
};

} // namespace tessaloop
