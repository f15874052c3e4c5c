// Reads arbitrary bytes as a service record found on the network (the
// service's name, host name, address and TXT strings, split at NUL bytes;
// the port from the first two bytes): the copy made of it, if any, must
// have a name of valid UTF-8 without control characters within its limit,
// a host that is a dotted address or a valid host name, and a port of 1 to
// 65535.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "discovery/found_copy.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

std::vector<std::string> Fields(const std::string& bytes) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find('\0', start);
    fields.push_back(bytes.substr(start, end - start));
    if (end == std::string::npos) {
      return fields;
    }
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  ServiceRecord record;
  record.port = (data[0] << 8 | data[1]) - 1;
  std::vector<std::string> fields =
      Fields(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
  fields.resize(std::max<std::size_t>(fields.size(), 3));
  record.serviceName = fields[0];
  record.hostName = fields[1];
  record.address = fields[2];
  record.txt.assign(fields.begin() + 3, fields.end());
  const auto copy = FoundCopyOf(record);
  if (!copy) {
    return 0;
  }
  Check(copy->name.size() <= FOUND_NAME_LIMIT);
  Check(PlainFoundText(copy->name, FOUND_NAME_LIMIT) == copy->name);
  for (const char c : copy->name) {
    Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  }
  in_addr address{};
  Check(inet_pton(AF_INET, copy->host.c_str(), &address) == 1 || IsValidHostName(copy->host));
  const int port = std::atoi(copy->port.c_str());
  Check(port >= 1 && port <= 65535 && std::to_string(port) == copy->port);
  return 0;
}
