#pragma once
// A remote server entry that notes its status reports and closes as text
// ("<status> <reason>", the reason or "(none)") and sends text packets of
// type 0x1100. Subclasses say what to do with received packets and
// transactions. Test thread only; the socket world owns the connection.

#include "vorn_remote_server_entry.h"
#include "vorn_socket_packet_buffer.h"

#include <string>
#include <vector>

struct recording_remote_entry : vorn_remote_server_entry {
  std::vector<std::string> statuses;
  std::vector<std::string> closes;

  void connection_status_report(int status, const char* reason) override
  {
    statuses.push_back(std::to_string(status) + (reason ? std::string(" ") + reason : ""));
  }
  void notify_connection_closed(const char* reason) override { closes.push_back(reason ? reason : "(none)"); }

  void send_text(const std::string& text)
  {
    vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_new(0x1100);
    packet->add_data(text.data(), static_cast<int>(text.size()));
    write_queue_packet(packet);
  }
};
