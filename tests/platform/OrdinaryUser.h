#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace gravlok {

// Acts as the user "nobody" while it lives when the tests run as root, who may read any
// directory whatever its mode: what a user meets with a directory of mode 000 can then be
// tested anywhere. As another user it changes nothing.
class OrdinaryUser {
  public:
    OrdinaryUser() {
        if (::geteuid() != 0) {
            return;
        }
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::setegid(nobody->pw_gid) != 0) {
            ADD_FAILURE() << "cannot act as the user nobody";
            return;
        }
        switched_ = true;
        EXPECT_EQ(::seteuid(nobody->pw_uid), 0);
    }
    ~OrdinaryUser() {
        if (switched_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  private:
    bool switched_ = false;
};

}  // namespace gravlok
