#pragma once

#include "common/JoinOptions.h"
#include "common/ProgressDisplay.h"
#include "join/JoinControls.h"

namespace tessaloop {

// The join's progress bar has no one to show it to: the tools' own
// progress is shown instead.
class UnseenBar : public ProgressDisplay {
public:
    double value() const override { return m_value; }
    void setValue(double value) override { m_value = value; }
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }

private:
    double m_value = 0;
    QString m_text = restingText();
};

// The choices of the window, made on the command line.
class ChosenControls : public JoinControls {
public:
    ChosenControls(QStringList inputs, const JoinOptions& options);

    int fileCount() const override { return int(m_inputs.size()); }
    QString fileAt(int position) const override { return m_inputs.at(position - 1); }
    QString outputFolderText() const override { return m_outputFolder; }
    bool saveToFolderSelected() const override { return !m_besideFirst; }
    bool saveBesideFirstFile() const override { return m_besideFirst; }
    int bitrateChoicePosition() const override { return m_bitratePosition; }
    QString bitrateChoiceText() const override { return m_bitrateText; }
    ProgressDisplay& progress() override { return m_bar; }
    void setBusy(bool) override {}

private:
    QStringList m_inputs;
    QString m_outputFolder;
    bool m_besideFirst = false;
    int m_bitratePosition = 0;
    QString m_bitrateText;
    UnseenBar m_bar;
};

} // namespace tessaloop
