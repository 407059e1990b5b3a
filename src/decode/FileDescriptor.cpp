/*
 * Replaces the owned descriptor, closing the old one first when it is open.
 */
#include "decode/FileDescriptor.h"

#include <unistd.h>

namespace tessaloop::decode {

void FileDescriptor::reset(int descriptor)
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = descriptor;
}

} // namespace tessaloop::decode
