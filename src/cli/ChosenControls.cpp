#include "cli/ChosenControls.h"

#include "common/Paths.h"
#include "join/BitrateChoices.h"

namespace tessaloop {

ChosenControls::ChosenControls(QStringList inputs, const JoinOptions& options)
    : m_inputs(std::move(inputs)), m_besideFirst(options.besideFirst)
{
    // The folder check looks at the folder box whichever option is chosen:
    // beside the first file, that file's folder is in it.
    m_outputFolder = m_besideFirst ? folderOf(m_inputs.value(0)) : options.outputFolder;
    if (options.kbps) {
        m_bitrateText = QStringLiteral("%1 kbps").arg(*options.kbps);
        m_bitratePosition = int(bitrateItems().indexOf(m_bitrateText));
    } else {
        m_bitrateText = bitrateItems().first();
        m_bitratePosition = 0;
    }
}

} // namespace tessaloop
