#include "foundation/email.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(IsValidEmail, Cases)
{
    struct Case {
        const char *address;
        bool valid;
    } cases[] = {
        {"user@example.com", true},
        {"ab@cd.uk", true},        // two labels of two letters
        {"a@b.com", false},        // a one-character label
        {"a@localhost", false},    // no dot
        {"a@ex..com", false},      // empty label
        {"a@example.com.", false}, // trailing dot
        {"a@.example.com", false}, // leading dot
        {".a@example.com", false},
        {"_a@example.com", false},
        {"a.@example.com", true},   // a dot at the end of the local part
        {"a..b@example.com", true}, // two dots in a row
        {"a+b@example.com", false},
        {"a@@example.com", false},
        {"a@b@example.com", false},
        {"example.com", false},
        {"@example.com", false},
        {"a@example.example", true}, // any letters label of 2..63
        {"a@example.eu", true},
        {"a@example.dev", true},
        {"a@example.by", true},
        {"a@example.in", true},
        {"a@example.c", false},
        {"a@example.c0m", false},
        {"a@example.x-y", false},
        {"a@-ex-.com", true}, // hyphens anywhere
        {"a_b-c.d@my-host.org", true},
        {"caf\xe9@example.com", false},
        {"a@ex ample.com", false},
    };
    for (const Case &c : cases) {
        std::string a = c.address;
        EXPECT_EQ(IsValidEmail(a), c.valid) << c.address;
    }
    std::string longTop = "a@example." + std::string(63, 'q');
    EXPECT_TRUE(IsValidEmail(longTop));
    longTop = "a@example." + std::string(64, 'q');
    EXPECT_FALSE(IsValidEmail(longTop));
}

TEST(IsValidEmail, LowerCasesTheArgument)
{
    std::string a = "John.Doe@Example.COM";
    EXPECT_TRUE(IsValidEmail(a));
    EXPECT_EQ(a, "john.doe@example.com");
    std::string b = "NOT VALID";
    EXPECT_FALSE(IsValidEmail(b));
    EXPECT_EQ(b, "not valid");
}
