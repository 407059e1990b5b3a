#pragma once

#include "filelist/FileListView.h"

#include <QList>

namespace tessaloop::testing {

// Records what the list editing asks of the view.
class FakeListView : public FileListView {
public:
    std::optional<int> selectedPosition() const override { return selected; }
    void select(int position) override { selected = position; }
    void scrollIntoView(int position) override { scrolled.append(position); }
    void focus() override { ++focusCount; }

    std::optional<int> selected;
    QList<int> scrolled;
    int focusCount = 0;
};

} // namespace tessaloop::testing
