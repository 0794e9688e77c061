// Fuzz target: the monitor's wire decoder and message parsers on arbitrary
// bytes, fed in pieces whose sizes the input also chooses, as both the door
// (reading a viewer) and reva-attach (reading a door) take them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t piece = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  size_t n = size - 1;
  platform::MonitorDecoder viewerSide(16), doorSide;
  platform::MonitorFrame frame;
  platform::MonitorHello hello;
  for (size_t i = 0; i < n; i += piece) {
    size_t len = n - i < piece ? n - i : piece;
    for (platform::MonitorDecoder* d : {&viewerSide, &doorSide}) {
      d->Feed(bytes + i, len);
      platform::MonitorMessage m;
      while (d->Next(m)) {
        if (m.type == 'F') platform::MonitorParseFrame(m.payload, frame);
        if (m.type == 'H') platform::MonitorParseHello(m.payload, hello);
        std::string again = platform::MonitorEncode(m.type, m.payload);
        if (again.size() != 3 + m.payload.size()) __builtin_trap();
      }
    }
  }
  return 0;
}
