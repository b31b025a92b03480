/*
 * Converts a numeric address and a port to the form the socket calls take, and reads the port
 * back. The address is tried as IPv4 and then as IPv6; the family set on success tells portOf
 * which layout to read.
 */
#include "http/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace http {

bool socketAddress(const std::string& address, int port, SocketAddress& out) {
  // Clears what an earlier call left in `out`.
  out = SocketAddress{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out.storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
  if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    out.length = sizeof *v4;
    return true;
  }
  if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    out.length = sizeof *v6;
    return true;
  }
  return false;
}

int portOf(const SocketAddress& address) {
  if (address.family() == AF_INET)
    return ntohs(
        reinterpret_cast<const sockaddr_in*>(&address.storage)->sin_port);
  return ntohs(
      reinterpret_cast<const sockaddr_in6*>(&address.storage)->sin6_port);
}

}  // namespace http
