#pragma once

#include "decode/sox/ChildProcess.h"
#include "decode/files/FileRegions.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tessaloop::decode {

// Moves bytes to and from a running sox until its output ends: the file's
// audio (the bytes of a range) into its standard input, then a few zero bytes,
// because libmad decodes a frame only once bytes follow it and would leave
// out the last one; its standard output, in whole interleaved stereo sample
// frames, to a receiver; the end of its standard error kept for a message.
class SoxTransfer {
public:
    // Takes whole sample frames; returns 0 or an AVERROR code, which stops
    // the transfer.
    using Receiver = std::function<int(std::span<const std::int32_t>)>;

    SoxTransfer(ChildProcess& sox, int descriptor, ByteRange audio, Receiver receiver);

    // Returns 0 or an AVERROR code (the receiver's, or a failed wait); a
    // failure to read the file ends sox's input and shows in readError().
    int run();
    int readError() const { return m_readError; }
    std::string lastErrorLine() const;

private:
    void feedInput();
    bool refillInput();
    int readOutput();
    void readErrors();

    ChildProcess& m_sox;
    int m_descriptor;
    std::int64_t m_offset;
    std::int64_t m_end;
    Receiver m_receiver;
    std::vector<std::uint8_t> m_pending;
    std::size_t m_pendingSent = 0;
    bool m_fileEnded = false;
    int m_readError = 0;
    std::vector<std::int32_t> m_samples;
    std::size_t m_sampleBytes = 0;
    std::string m_errorTail;
};

} // namespace tessaloop::decode
