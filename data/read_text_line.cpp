#include "data/read_text_line.h"

namespace {

// Shared by both readers; a limit of zero means none.
LineRead read_line(std::FILE* stream, std::string& line, std::size_t max_length) {
  line.clear();
  int c;
  while ((c = std::getc(stream)) != EOF) {
    // getc hands back every byte as an unsigned char value, so 255 and 0 are ordinary
    // characters here and only EOF ends the read.
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
    if (c == '\r') {
      // "\r\n" is one line end; a lone "\r" ends the line too, and whatever follows it belongs
      // to the next line, so it goes back into the stream.
      const int next = std::getc(stream);
      if (next == '\n') {
        line.push_back('\n');
      } else if (next != EOF) {
        std::ungetc(next, stream);
      }
      break;
    }
    if (max_length != 0 && line.size() >= max_length) return LineRead::too_long;
  }
  // Judged by the number of characters read, not by a first zero byte: a line that starts with
  // a NUL byte is still a line and not the end of the file.
  return line.empty() ? LineRead::end_of_file : LineRead::line;
}

}  // namespace

bool read_text_line(std::FILE* stream, std::string& line) {
  return read_line(stream, line, 0) == LineRead::line;
}

LineRead read_bounded_line(std::FILE* stream, std::string& line, std::size_t max_length) {
  return read_line(stream, line, max_length == 0 ? 1 : max_length);
}
