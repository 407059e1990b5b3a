#pragma once

#include "decode/AudioSink.h"
#include "decode/loudness/LoudnessMeter.h"
#include "decode/Session.h"

#include <mutex>
#include <vector>

namespace tessaloop::decode {

// Writes the audio to a descriptor (standard output) through a bounded
// buffer; throws OutputClosed when a write fails, as it does once the
// reader has gone (SIGPIPE being ignored).
class DescriptorAudioSink : public AudioSink {
public:
    explicit DescriptorAudioSink(int descriptor);
    void write(std::span<const std::int32_t> interleaved) override;
    void flush() override;

private:
    int m_descriptor;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};

// Writes the reports, line by line, to a descriptor (standard error); with
// a meter of all the audio written, each input's report tells its loudness
// so far.
class DescriptorReportSink : public ReportSink {
public:
    explicit DescriptorReportSink(int descriptor, const LoudnessMeter* written = nullptr)
        : m_descriptor(descriptor), m_written(written)
    {
    }
    void reportLength(std::int64_t frames) override;
    void report(const InputResult& result) override;
    void refuse(std::size_t index, const Failure& failure) override;

private:
    void writeLines(const std::string& lines);

    int m_descriptor;
    const LoudnessMeter* m_written;
    std::mutex m_writing; // a refusal comes from another thread: lines never mix
};

// Writes all of the bytes, waiting while the descriptor is full; false when
// that fails.
bool writeAll(int descriptor, const char* bytes, std::size_t size);

} // namespace tessaloop::decode
