#pragma once

#include <taglib/id3v2framefactory.h>

#include <type_traits>

namespace tessaloop::decode {

namespace detail {

template <typename MemberFunction>
struct ParameterOf;
template <typename Class, typename Parameter>
struct ParameterOf<bool (Class::*)(Parameter) const> {
    using type = Parameter;
};

// TagLib keeps the class of an ID3v2 frame's header protected within
// Frame, for its factory alone: named here through the factory's function
// that takes it.
struct FrameHeaderName : TagLib::ID3v2::FrameFactory {
    using Type = std::remove_pointer_t<ParameterOf<decltype(&FrameHeaderName::updateFrame)>::type>;
};

} // namespace detail

// TagLib's ID3v2 frame header (TagLib::ID3v2::Frame::Header): the frame's
// id, size and flags, read from its bytes as TagLib reads them.
using Id3FrameHeader = detail::FrameHeaderName::Type;

} // namespace tessaloop::decode
