/*
 * Stands in for the window in join tests. FakeJoinControls answers JoinControls from public fields
 * that a test sets, while its RecordingProgress bar and setBusy log every change so the test can
 * check them after a join.
 */
#pragma once

#include "join/JoinControls.h"
#include "common/ProgressDisplay.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace tessaloop::testing {

// A progress bar that remembers every value and text it was given.
class RecordingProgress : public ProgressDisplay {
public:
    double value() const override { return m_value; }
    void setValue(double value) override
    {
        m_value = value;
        values.append(value);
        // onChange lets a test act at each change of value or text while the join is still
        // running.
        if (onChange)
            onChange();
    }
    QString text() const override { return m_text; }
    void setText(const QString& text) override
    {
        m_text = text;
        texts.append(text);
        if (onChange)
            onChange();
    }

    QList<double> values;
    QStringList texts;
    std::function<void()> onChange;

private:
    double m_value = 0;
    // Starts at restingText() without recording it, so texts holds only what was set later.
    QString m_text = restingText();
};

// The window's controls as plain values.
class FakeJoinControls : public JoinControls {
public:
    int fileCount() const override { return int(files.size()); }
    // Positions count from 1: position 1 gives files[0].
    QString fileAt(int position) const override { return files.at(position - 1); }
    QString outputFolderText() const override { return outputFolder; }
    bool saveToFolderSelected() const override { return option1; }
    bool saveBesideFirstFile() const override { return option2; }
    int bitrateChoicePosition() const override { return bitratePosition; }
    QString bitrateChoiceText() const override { return bitrateText; }
    ProgressDisplay& progress() override { return bar; }
    void setBusy(bool value) override
    {
        busy = value;
        // Every call is logged, repeats included, so a join that sets busy and then clears it
        // leaves {true, false}.
        busyChanges.append(value);
    }

    QStringList files;
    QString outputFolder;
    bool option1 = true;
    bool option2 = false;
    int bitratePosition = 5;
    QString bitrateText = QStringLiteral("128 kbps");
    RecordingProgress bar;
    bool busy = false;
    QList<bool> busyChanges;
};

} // namespace tessaloop::testing
