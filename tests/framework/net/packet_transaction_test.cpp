/*
 * Tests request and reply transactions between the two managers of a manager_pair.
 * recorded_request stores every status that its process_callback receives and copies the first
 * reply line when a reply packet exists. The Transactions fixture queues type 0x42 requests on the
 * client, and the server's recorder answers "reply to" plus the request, returning
 * transaction_answer. Other tests check the refusal's wire header, sequence-number wrapping,
 * timeouts, reports on destruction, gaps, stray acknowledgements and deferred replies.
 */
#include "log_capture.h"
#include "packet_manager_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> strings;

// An outgoing request that records its outcome.
struct recorded_request : vorn_socket_packet_transaction {
  std::vector<int>* statuses;
  std::string* reply;
  recorded_request(int type, std::vector<int>* s, std::string* r = nullptr)
      : vorn_socket_packet_transaction(type), statuses(s), reply(r)
  {
  }
  // A status is appended on every call, but reply is set only when incoming_packet exists, so a
  // timeout or destruction leaves it untouched.
  void process_callback(int status) override
  {
    statuses->push_back(status);
    if (reply && incoming_packet) {
      char line[100];
      get_line(line, sizeof line);
      *reply = line;
    }
  }
};

struct Transactions : ::testing::Test {
  // Declared before the managers: a manager's destructor still reports its
  // pending requests into them.
  std::vector<int> statuses;
  std::string reply;
  manager_pair pair;

  void send(const char* request)
  {
    // Allocated with new and handed to queue_transaction; the test keeps no pointer to it.
    recorded_request* t = new recorded_request(0x42, &statuses, &reply);
    t->write(request);
    pair.client->queue_transaction(t);
  }
};

TEST_F(Transactions, RequestIsAnsweredWithItsReply)
{
  // A known starting number lets the server's last_incoming_seqno be checked as 100 afterwards.
  pair.client->next_outgoing_seqno = 100;
  send("ping");
  EXPECT_NE(nullptr, pair.client->pending_transactions);
  pair.pump();
  EXPECT_EQ(strings{"ping"}, pair.server_events.requests);
  EXPECT_EQ(std::vector<int>{VORN_TRANSACTION_ACKNOWLEDGED}, statuses);
  EXPECT_EQ("reply to ping", reply);
  EXPECT_EQ(nullptr, pair.client->pending_transactions);
  EXPECT_EQ(100, pair.server->last_incoming_seqno);
}

TEST_F(Transactions, RefusalKeepsTheReplyDataReadable)
{
  pair.server_events.transaction_answer = 0;
  send("please");
  pair.pump();
  EXPECT_EQ(std::vector<int>{VORN_TRANSACTION_REFUSED}, statuses);
  EXPECT_EQ("reply to please", reply);
}

TEST_F(Transactions, RefusalGoesBackAsType18WithTheSameHeader)
{
  pair.server_events.transaction_answer = 0;
  pair.client->next_outgoing_seqno = 0x1234;
  send("x");
  move_bytes(*pair.client, *pair.server);
  unsigned char wire[200];
  int n = pair.server->framer.read_output(wire, sizeof wire);
  // frame header, then type 18, seqno 0x1234, transaction type 0x42
  ASSERT_GE(n, 10);
  EXPECT_EQ(18, wire[4]);
  EXPECT_EQ(0, wire[5]);
  EXPECT_EQ(0x34, wire[6]);
  EXPECT_EQ(0x12, wire[7]);
  EXPECT_EQ(0x42, wire[8]);
  EXPECT_EQ(0x00, wire[9]);
}

// The first request takes 65535; the next skips 0 and takes 1, leaving 2 as the next number;
// pending_transactions shows the newest request first.
TEST_F(Transactions, SequenceNumbersWrapFrom65535To1)
{
  pair.client->next_outgoing_seqno = 65535;
  send("a");
  EXPECT_EQ(65535, pair.client->pending_transactions->seqno);
  send("b");
  EXPECT_EQ(1, pair.client->pending_transactions->seqno);
  EXPECT_EQ(2, pair.client->next_outgoing_seqno);
}

// Eight ticks pass quietly; the ninth reports TIMED_OUT and removes the request from the pending
// list.
TEST_F(Transactions, UnansweredRequestTimesOutOnTheNinthTick)
{
  send("lost");
  for (int tick = 0; tick < 8; ++tick)
    pair.client->second_tick();
  EXPECT_TRUE(statuses.empty());
  pair.client->second_tick();
  EXPECT_EQ(std::vector<int>{VORN_TRANSACTION_TIMED_OUT}, statuses);
  EXPECT_EQ(nullptr, pair.client->pending_transactions);
}

// Destroying the client reports each of the two pending requests as CONNECTION_DESTROYED and logs
// a note; statuses outlives the manager because it is declared first.
TEST_F(Transactions, DestroyedManagerReportsPendingRequests)
{
  log_capture log;
  send("one");
  send("two");
  pair.client.reset();
  EXPECT_EQ((std::vector<int>{VORN_TRANSACTION_CONNECTION_DESTROYED, VORN_TRANSACTION_CONNECTION_DESTROYED}),
            statuses);
  EXPECT_TRUE(log.contains("Note - vorn_socket_packet_manager::~vorn_socket_packet_manager() destructing pending "
                           "transaction, seqno"));
}

// Numbers jump from 5 to 7: the server logs a warning naming 6 as the expected number but still
// processes "seven".
TEST_F(Transactions, SequenceGapIsLoggedAndProcessed)
{
  log_capture log;
  pair.client->next_outgoing_seqno = 5;
  send("five");
  pair.pump();
  pair.client->next_outgoing_seqno = 7;
  send("seven");
  pair.pump();
  EXPECT_EQ((strings{"five", "seven"}), pair.server_events.requests);
  EXPECT_TRUE(log.contains("Warning in vorn_socket_packet_manager::handle_incoming_transaction_packet_internal(), "
                           "'FIXME_UNIMPLEMENTED' expected transaction sequence number 6, got 7 instead."));
}

// A hand-built type 17 for seqno 9 matches no pending request on the client; it is logged and
// never reaches the packet callback.
TEST_F(Transactions, AnswerForNoPendingRequestIsDropped)
{
  log_capture log;
  pair.server->send_packet(text_packet(17, std::string("\x09\x00\x42\x00", 4)));
  pair.pump();
  EXPECT_TRUE(log.contains("'FIXME_MISSING_CODE' got transaction ack for seqno 9, but did not find in list."));
  EXPECT_TRUE(pair.client_events.packets.empty());
}

// No status arrives while the reply is deferred; finishing it with 0 sends the refusal, and the
// client sees REFUSED.
TEST_F(Transactions, DeferredReplyIsSentWhenFinished)
{
  pair.server_events.defer = true;
  send("later");
  pair.pump();
  EXPECT_TRUE(statuses.empty());
  ASSERT_NE(nullptr, pair.server_events.deferred);
  pair.server->finish_transaction_reply(pair.server_events.deferred, 0);
  pair.pump();
  EXPECT_EQ(std::vector<int>{VORN_TRANSACTION_REFUSED}, statuses);
}

// Without a transaction callback, the server refuses every request.
TEST_F(Transactions, NoTransactionCallbackRefuses)
{
  pair.server->transaction_callback = nullptr;
  send("anyone");
  pair.pump();
  EXPECT_EQ(std::vector<int>{VORN_TRANSACTION_REFUSED}, statuses);
}

// A transaction built without a packet: get_byte returns 0 and logs, is_empty reports 0, set_text1
// keeps 511 of 600 characters, and set_text2(nullptr) stores an empty string.
TEST(Transaction, ReadsAndWritesWithoutTheirPacketAreRefused)
{
  log_capture log;
  vorn_socket_packet_transaction t(5);
  EXPECT_EQ(0, t.get_byte());
  EXPECT_EQ(0, t.is_empty());
  EXPECT_TRUE(log.contains("Error in vorn_socket_packet_transaction::get_byte(), null incoming packet?"));
  t.set_text1(std::string(600, 'x').c_str());
  EXPECT_EQ(511u, std::string(t.text1).size());
  t.set_text2(nullptr);
  EXPECT_STREQ("", t.text2);
}

}  // namespace
