// The printer device. written always produces the Epson byte stream; the
// environment variable WRITTEN_PRINTER says where it goes: a device or file
// path (bytes written raw), "|command" (piped into the command), or a path
// ending in .pdf or .png (the virtual Epson printer). Unset or empty: the
// virtual printer writing ONE.pdf in the current folder. A file takes its
// new page only when the page is complete.
#pragma once
#include <cstddef>
#include <string>

namespace written {

// Describes where WRITTEN_PRINTER sends the page (for messages and --help).
std::string printer_target();

// Opens the printer; error 7 when it cannot be opened.
void lpt_open();
// Sends bytes to the printer; error 7 when the device refuses them.
void lpt_write(const void* bytes, size_t size);
// Finishes the job: closes the device, waits for the command, or has the
// virtual printer draw what it received; error 7 when that fails.
void lpt_close();
// Finishes a job cut short by an error or ESC without raising another one:
// a file being written is removed and an earlier page at its name stays.
void lpt_abandon();

// Tests: while `sink` is set, lpt_write appends to it instead.
void lpt_capture(std::string* sink);

}  // namespace written
