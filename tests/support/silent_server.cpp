#include "support/silent_server.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace varnolt::test {

SilentServer::SilentServer(const char* address, int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in listening{};
  listening.sin_family = AF_INET;
  listening.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof listening;
  if (socket_ < 0 || ::inet_pton(AF_INET, address, &listening.sin_addr) != 1 ||
      ::bind(socket_, reinterpret_cast<sockaddr*>(&listening), sizeof listening) != 0 || ::listen(socket_, 16) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&listening), &length) != 0) {
    if (socket_ >= 0) ::close(socket_);
    throw std::runtime_error("no loopback listener");
  }
  port_ = ntohs(listening.sin_port);
}

SilentServer::~SilentServer() { ::close(socket_); }

bool SilentServer::called(std::chrono::milliseconds within) const {
  pollfd waiting{socket_, POLLIN, 0};
  return ::poll(&waiting, 1, static_cast<int>(within.count())) == 1;
}

}  // namespace varnolt::test
