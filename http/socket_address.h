#pragma once

#include <sys/socket.h>

#include <string>

// A numeric IPv4 or IPv6 address and a port as the socket calls take them.
namespace http {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  const sockaddr* get() const {
    return reinterpret_cast<const sockaddr*>(&storage);
  }
  int family() const { return storage.ss_family; }
};

// False when `address` is not written as numbers.
bool socketAddress(const std::string& address, int port, SocketAddress& out);

// The port of a bound or connected address.
int portOf(const SocketAddress& address);

}  // namespace http
