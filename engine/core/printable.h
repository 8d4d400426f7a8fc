// Text from files and command lines as it may be printed: a name or value can hold any
// byte, and a control byte would cut a message short (NUL) or drive the terminal (ESC).
#pragma once
#include <string>
#include <string_view>

namespace engine {

// `text` with every control byte (C0, DEL, C1) and every byte that is not part of well-formed
// UTF-8 written as \xHH, and a backslash as \\; everything else, other languages' letters
// too, stays as it is. Two different texts never print alike, so apply it once, where the
// text is printed.
std::string printable(std::string_view text);

}  // namespace engine
