#include "data/read_text_line.h"

bool read_text_line(std::FILE* stream, std::string& line) {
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
  }
  // Judged by the number of characters read, not by a first zero byte: a line that starts with
  // a NUL byte is still a line and not the end of the file.
  return !line.empty();
}
