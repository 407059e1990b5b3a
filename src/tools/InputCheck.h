#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaloop {

// An input that a join would refuse, and why in plain words.
struct RefusedInput {
    qsizetype place = 0; // among the inputs checked, from 0
    QString reason;
};

// Has the decoder check the inputs as a join checks each before decoding
// it (found, a regular file, audio in it that can be decoded) without
// decoding any; the inputs are read only by the decoder. The refused ones,
// in list order; when the decoder could not run, one refusal at place -1
// says why.
QList<RefusedInput> checkInputs(const QString& decoderProgram, const QString& soxProgram,
                                const QStringList& inputs);

} // namespace tessaloop
