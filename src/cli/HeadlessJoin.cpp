#include "cli/HeadlessJoin.h"

#include "cli/ConsoleProgress.h"
#include "join/BitrateChoices.h"
#include "cli/TerminationSignals.h"
#include "common/Paths.h"
#include "common/UserDialogs.h"
#include "filelist/FileList.h"
#include "filelist/FolderTreeAdd.h"
#include "join/JoinControls.h"
#include "join/JoinJob.h"
#include "common/ProgressDisplay.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace tessaloop {

namespace {

const QString joinedName = QStringLiteral("Joined.mp3");

// What the join would show in boxes is kept, to be printed.
class KeptMessages : public UserDialogs {
public:
    void setApplicationTitle(const QString&) override {}
    void showMessage(const QString& text, Icon, const QString&) override { texts.append(text); }
    bool askYesNo(const QString&) override { return false; }
    std::optional<QString> askText(const QString&, const QString&) override { return std::nullopt; }
    QStringList chooseFiles(const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void showFolder(const QString&) override {}
    void openWebPage(const QUrl&) override {}

    QStringList texts;
};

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
    ChosenControls(QStringList inputs, const CommandLineOptions& options) : m_inputs(std::move(inputs))
    {
        m_besideFirst = options.besideFirst;
        // The folder check looks at the folder box whichever option is
        // chosen: beside the first file, that file's folder is in it.
        m_outputFolder = m_besideFirst ? folderOf(m_inputs.value(0)) : options.outputFolder;
        if (options.kbps) {
            m_bitrateText = QStringLiteral("%1 kbps").arg(*options.kbps);
            m_bitratePosition = int(bitrateItems().indexOf(m_bitrateText));
        } else {
            m_bitrateText = bitrateItems().first();
            m_bitratePosition = 0;
        }
    }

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

// A box's text as lines ("\r\n" and "\r" break lines in boxes); on a
// terminal without the control characters a file name may carry.
QString printable(const QString& text, FILE* stream)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    return isTerminal(stream) ? terminalSafeLines(text) : QString(text).replace(lineBreak, QStringLiteral("\n"));
}

// Each input's size, for the share of the work it is: a stat, which never
// opens or reads the file.
QList<qint64> sizesOf(const QStringList& inputs)
{
    QList<qint64> sizes;
    sizes.reserve(inputs.size());
    for (const QString& input : inputs)
        sizes.append(QFileInfo(input).size());
    return sizes;
}

} // namespace

bool isTerminal(FILE* stream)
{
    return ::isatty(::fileno(stream));
}

HeadlessJoin::HeadlessJoin(CommandLineOptions options, QString programFolder, FILE* out, FILE* err)
    : m_options(std::move(options)), m_programFolder(std::move(programFolder)), m_out(out), m_err(err)
{
}

int HeadlessJoin::run()
{
    const std::optional<QStringList> collected = collectInputs();
    if (!collected)
        return 1;
    const QStringList& inputs = *collected;
    ChosenControls controls(inputs, m_options);
    KeptMessages messages;
    ConsoleProgress progress(m_err, isTerminal(m_err));
    progress.setInputs(inputs, progress.isTerminal() ? sizesOf(inputs) : QList<qint64>());

    JoinJob job(controls, messages, m_programFolder);
    job.setEntryPause(std::chrono::milliseconds(0));
    job.setOptions({.chapters = m_options.chapters, .level = m_options.level});
    QObject::connect(&job, &JoinJob::progress,
                     [&progress](qsizetype input, double inputDone) { progress.show(input, inputDone); });
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::arrived, [&job] { job.cancel(); });
    job.start();
    progress.finish();
    if (termination.received()) {
        m_endingSignal = termination.received();
        return 128 + m_endingSignal;
    }

    if (const QString& joined = job.outcome().joinedPath; !joined.isEmpty()) {
        // A script reads the path exactly; a person on a terminal safely.
        std::fprintf(m_out, "%s\n", qPrintable(isTerminal(m_out) ? terminalSafe(joined) : joined));
        return 0;
    }
    for (const QString& text : std::as_const(messages.texts))
        std::fprintf(m_err, "tessaloop: %s\n", qPrintable(printable(text, m_err)));
    return 1;
}

// Files as they are; folders scanned for MP3 files as the window's folder
// scan does it: level by level, each folder's names in name order, hidden
// folders and files left out. A scan never takes in the Joined.mp3 that
// this join replaces (an earlier run's result in the scanned folder).
// Nothing when a scan met a folder that it cannot open for its name: the
// join would lack the files in it.
std::optional<QStringList> HeadlessJoin::collectInputs()
{
    QStringList inputs;
    QList<bool> fromScan;
    KeptMessages messages;
    FolderTreeAdded leftOut;
    for (const QString& entry : std::as_const(m_options.entries)) {
        if (!folderExists(entry)) {
            inputs.append(entry);
            fromScan.append(false);
            continue;
        }
        FileList scanned;
        leftOut += appendFolderTree(scanned, entry, QStringLiteral("*.mp3"), messages);
        inputs += scanned.texts();
        fromScan.insert(fromScan.size(), scanned.count(), true);
    }
    tellFoldersLeftOut(messages, leftOut);
    for (const QString& text : std::as_const(messages.texts))
        std::fprintf(m_err, "tessaloop: %s\n", qPrintable(printable(text, m_err)));
    if (!leftOut.undecodable.isEmpty())
        return std::nullopt;
    if (inputs.isEmpty())
        return inputs;

    const QString output = QFileInfo(joinPath(outputFolderFor(inputs.first()), joinedName)).canonicalFilePath();
    QStringList kept;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (!fromScan.at(i) || output.isEmpty() || QFileInfo(inputs.at(i)).canonicalFilePath() != output)
            kept.append(inputs.at(i));
    }
    return kept;
}

QString HeadlessJoin::outputFolderFor(const QString& firstInput) const
{
    return m_options.besideFirst ? folderOf(firstInput) : m_options.outputFolder;
}

} // namespace tessaloop
