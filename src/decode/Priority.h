#pragma once

namespace tessaloop::decode {

// How far a thread of the decoder stands back where threads contend for a
// processor. The encoder is the slowest of the chain and goes first; the
// decoding, always ahead of it, comes next; measuring the next input for
// its level, in the time left.
enum class Precedence { behindTheEncoder = 5, behindTheDecoding = 10 };

// Sets the calling thread's niceness where threads have one (Linux); a
// system that refuses leaves it as it is.
void standBack(Precedence precedence);

} // namespace tessaloop::decode
