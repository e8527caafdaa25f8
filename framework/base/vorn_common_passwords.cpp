/*
 * Holds the built-in list of refused passwords and tests a candidate against it by exact byte
 * comparison, so a near match such as "Password" or "password " is not refused here.
 */
#include "vorn_common_passwords.h"

#include <cstring>

// Every entry has at least 6 characters: shorter passwords are refused by
// their length before this list is consulted.
const char* const vorn_common_passwords[VORN_COMMON_PASSWORD_COUNT] = {
    "123456",     "1234567",    "12345678",   "123456789",  "1234567890", "0123456789",
    "654321",     "987654321",  "111111",     "222222",     "333333",     "555555",
    "666666",     "777777",     "888888",     "999999",     "000000",     "121212",
    "123123",     "112233",     "123321",     "696969",     "131313",     "159753",
    "147258369",  "password",   "password1",  "password12", "password123", "passw0rd",
    "p@ssw0rd",   "qwerty",     "qwerty123",  "qwertyuiop", "qwe123",     "qazwsx",
    "1qaz2wsx",   "zxcvbnm",    "asdfgh",     "asdfghjkl",  "1q2w3e4r",   "1q2w3e4r5t",
    "abc123",     "abcdef",     "abcd1234",   "a1b2c3",     "aaaaaa",     "iloveyou",
    "iloveu",     "sunshine",   "princess",   "monkey",     "dragon",     "football",
    "baseball",   "soccer",     "hockey",     "master",     "letmein",    "welcome",
    "welcome1",   "shadow",     "superman",   "batman",     "trustno1",   "starwars",
    "whatever",   "freedom",    "secret",     "michael",    "jennifer",   "jordan",
    "hunter",     "buster",     "charlie",    "thomas",     "robert",     "daniel",
    "andrew",     "joshua",     "matthew",    "jessica",    "ashley",     "michelle",
    "nicole",     "pepper",     "ginger",     "cookie",     "cheese",     "chocolate",
    "computer",   "internet",   "access",     "killer",     "flower",     "summer",
    "winter",     "silver",     "orange",     "banana",     "purple",     "yellow",
    "tigger",     "mustang",    "ferrari",    "corvette",   "harley",     "thunder",
    "matrix",     "qwerty1",    "admin123",   "administrator", "changeme", "default",
    "login1",     "test123",
};

int vorn_is_common_password(const char* password)
{
  // A null password reads nothing and counts as not common.
  if (!password)
    return 0;
  // The range-for walks every slot of the array in order and returns at the first exact match;
  // strcmp compares bytes, so case and trailing spaces count, and "Dragon" does not match
  // "dragon".
  for (const char* entry : vorn_common_passwords)
    if (strcmp(entry, password) == 0)
      return 1;
  // Reached only when no entry matched, so the password is accepted as far as this list is
  // concerned.
  return 0;
}
