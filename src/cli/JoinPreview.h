#pragma once

#include "cli/CommandLineOptions.h"

#include <cstdio>

namespace tessaloop {

// "tessaloop --list": what "tessaloop --join" with the same arguments would
// do, without joining. The files it would join go to out, one a line in join
// order (each ended by a NUL byte instead with --null); what it would refuse
// and why, then the count, go to err. Nothing is written anywhere, and the
// inputs are read by the decoder only, which checks each as a join does
// before decoding it.
class JoinPreview {
public:
    JoinPreview(CommandLineOptions options, QString programFolder, FILE* out = stdout, FILE* err = stderr);

    // 0 when the join would start, 1 when it would be refused or the list
    // could not be written to out.
    int run();

private:
    QStringList refusals(const QStringList& inputs) const;

    CommandLineOptions m_options;
    QString m_programFolder;
    FILE* m_out;
    FILE* m_err;
};

} // namespace tessaloop
