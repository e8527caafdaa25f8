/*
 * Tests cookie handling in vorn_http_data_processor_oline and vorn_http_cookie. The tests cover
 * parsing a Cookie header into the incoming list, a prefix that filters and strips incoming names
 * and is added to outgoing ones, lookup and update without regard to case, field length limits
 * with their log lines, Set-Cookie output and a cap on incoming cookies. set_cookie_lines renders
 * the outgoing list through append_set_cookie_headers into a fixed string for exact comparison.
 */
#include "log_capture.h"
#include "quoted_server_text.h"
#include "vorn_http_cookie.h"
#include "vorn_http_data_processor_oline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string set_cookie_lines(const vorn_http_data_processor_oline& engine)
{
  vorn_fixed_string text;
  engine.append_set_cookie_headers(text);
  return text.text;
}

TEST(http_cookie, a_prefix_selects_the_cookies_taken_and_is_removed_from_their_names)
{
  vorn_http_data_processor_oline engine;
  // With prefix ab, only names starting with it in any case are taken, and they reach the list
  // without it. abx becomes x and ABz becomes z, while y is dropped, giving the count 2.
  ASSERT_EQ(vorn_http_cookie::set_cookie_prefix(&engine, "ab"), 1);
  EXPECT_EQ(engine.parse_cookie_header("abx=1; y=2; ABz=3"), 2);
  EXPECT_STREQ(engine.find_incoming_cookie("x"), "1");
  EXPECT_STREQ(engine.find_incoming_cookie("z"), "3");
  EXPECT_EQ(engine.find_incoming_cookie("y"), nullptr);

  vorn_http_data_processor_oline open_engine;
  EXPECT_EQ(open_engine.parse_cookie_header("abx=1; y=2; ABz=3"), 3);
  EXPECT_STREQ(open_engine.find_incoming_cookie("abx"), "1");
  EXPECT_STREQ(open_engine.find_incoming_cookie("y"), "2");
  EXPECT_STREQ(open_engine.find_incoming_cookie("ABz"), "3");
}

TEST(http_cookie, pairs_split_at_the_first_equals_sign_and_may_lack_one)
{
  vorn_http_data_processor_oline engine;
  // Empty pairs between semicolons are skipped. token keeps every = after the first in its value,
  // and flag, having no =, gets an empty value with its spaces trimmed.
  EXPECT_EQ(engine.parse_cookie_header(";;  token=a=b==;flag  ;;"), 2);
  EXPECT_STREQ(engine.find_incoming_cookie("token"), "a=b==");
  EXPECT_STREQ(engine.find_incoming_cookie("flag"), "");
}

TEST(http_cookie, a_received_cookie_header_reaches_the_incoming_list)
{
  vorn_http_data_processor_oline engine;
  engine.head_complete_callback = [](vorn_http_data_processor_oline*, void*) { return 1; };
  engine.content_complete_callback = [](vorn_http_data_processor_oline*, void*) { return 1; };
  const char request[] = "GET / HTTP/1.1\r\nCookie: session=42; theme=dark\r\n\r\n";
  // The Cookie line of a complete request is parsed into the incoming list, and lookup by SESSION
  // then finds session.
  ASSERT_EQ(engine.process_incoming_data(request, sizeof request - 1), 1);
  EXPECT_STREQ(engine.find_incoming_cookie("SESSION"), "42");
  engine.remove_incoming_cookie("session");
  EXPECT_EQ(engine.find_incoming_cookie("session"), nullptr);
  EXPECT_STREQ(engine.find_incoming_cookie("theme"), "dark");
}

TEST(http_cookie, updates_keep_the_old_value_when_the_new_one_is_refused)
{
  vorn_http_data_processor_oline engine;
  engine.add_incoming_cookie("Name", "first");
  // The second add updates the same cookie, so the list keeps a single node.
  engine.add_incoming_cookie("NAME", "second");
  EXPECT_STREQ(engine.find_incoming_cookie("name"), "second") << "names match without regard to case";
  EXPECT_EQ(engine.incoming_cookies->next, nullptr);

  // 256 characters exceed the value limit, so set_value refuses the value and the earlier one
  // stays. The log line names the function but leaves the value out.
  std::string too_long = "s3cr3t" + std::string(250, 'v');
  log_capture log;
  engine.add_incoming_cookie("name", too_long.c_str());
  EXPECT_STREQ(engine.find_incoming_cookie("name"), "second");
  EXPECT_TRUE(log.contains("Error in vorn_http_cookie::set_value() - incoming string '"));
  EXPECT_FALSE(log.contains("s3cr3t")) << "cookie values stay out of the log";

  // A null value stores an empty string.
  engine.add_incoming_cookie("name", nullptr);
  EXPECT_STREQ(engine.find_incoming_cookie("name"), "");
}

TEST(http_cookie, field_limits)
{
  vorn_http_cookie cookie;
  // Names of up to 63 characters are taken; 64 are refused and the old name kept. A 64-character
  // domain is refused too, and a prefix must stay under 32 characters.
  EXPECT_EQ(vorn_http_cookie::set_key(&cookie, std::string(63, 'k').c_str()), 1);
  log_capture log;
  EXPECT_EQ(vorn_http_cookie::set_key(&cookie, std::string(64, 'n').c_str()), 0);
  EXPECT_EQ(std::string(cookie.name), std::string(63, 'k'));
  EXPECT_TRUE(log.contains("Error in vorn_http_cookie::set_key() - incoming string '" + std::string(64, 'n') +
                           "' too long."));
  // A name is the peer's text: quoted.
  const std::string long_name = numbered_text(5000);
  // A 5000-character name is refused and appears in the log in log_quoted form.
  EXPECT_EQ(vorn_http_cookie::set_key(&cookie, long_name.c_str()), 0);
  EXPECT_TRUE(log.contains("Error in vorn_http_cookie::set_key() - incoming string '" + log_quoted(long_name) +
                           "' too long.\n"));
  EXPECT_EQ(vorn_http_cookie::set_domain(&cookie, std::string(64, 'd').c_str()), 0);
  vorn_http_data_processor_oline engine;
  EXPECT_EQ(vorn_http_cookie::set_cookie_prefix(&engine, std::string(32, 'p').c_str()), 0);
  EXPECT_EQ(vorn_http_cookie::set_cookie_prefix(&engine, std::string(31, 'p').c_str()), 1);
}

TEST(http_cookie, outgoing_cookies_are_written_with_every_attribute)
{
  vorn_http_data_processor_oline engine;
  // The arguments, as the expected line shows, are name, value, domain and max age, and a final 1
  // adds Secure.
  engine.add_outgoing_cookie("s", "1", "d", 60, 1);
  EXPECT_EQ(set_cookie_lines(engine), "Set-Cookie: s=1; Domain=d; Path=/; Max-Age=60; HttpOnly; Secure\r\n");

  // The prefix is set after s was added, yet s is written as app_s, so the prefix also covers
  // cookies already in the list.
  vorn_http_cookie::set_cookie_prefix(&engine, "app_");
  // A null value gives an empty value with Max-Age=0, and this newest cookie is written first.
  engine.add_outgoing_cookie_domain("t", nullptr);
  EXPECT_EQ(set_cookie_lines(engine), "Set-Cookie: app_t=; Domain=; Path=/; Max-Age=0; HttpOnly\r\n"
                                      "Set-Cookie: app_s=1; Domain=d; Path=/; Max-Age=60; HttpOnly; Secure\r\n");
  // Outgoing lookup ignores case and takes the name without the prefix.
  EXPECT_STREQ(engine.find_outgoing_cookie("S"), "1");
}

TEST(http_cookie, a_peer_cannot_grow_the_incoming_list_without_end)
{
  vorn_http_data_processor_oline engine;
  std::string header;
  for (int i = 0; i < 300; ++i)
    header += "c" + std::to_string(i) + "=v; ";
  // Of 300 new names, only VORN_HTTP_MAX_INCOMING_COOKIES are stored.
  EXPECT_EQ(engine.parse_cookie_header(header.c_str()), VORN_HTTP_MAX_INCOMING_COOKIES);
  EXPECT_EQ(engine.parse_cookie_header("c0=new"), 1) << "a known cookie is still updated";
  EXPECT_STREQ(engine.find_incoming_cookie("c0"), "new");
}

}  // namespace

namespace {

TEST(http_cookie, clear_frees_both_lists_and_leaves_the_engine_usable)
{
  vorn_http_data_processor_oline engine;
  engine.add_incoming_cookie("a", "1");
  engine.add_outgoing_cookie("b", "2", "d", 1, 0);
  engine.clear();  // the sanitizer build catches a leak here
  EXPECT_EQ(engine.incoming_cookies, nullptr);
  EXPECT_EQ(engine.outgoing_cookies, nullptr);
  // The engine still takes cookies after clear.
  engine.add_incoming_cookie("c", "3");
  EXPECT_STREQ(engine.find_incoming_cookie("c"), "3");
  engine.init();  // a second set-up on a used engine frees as well
  EXPECT_EQ(engine.incoming_cookies, nullptr);
}

}  // namespace
