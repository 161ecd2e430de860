/*
 * Checks that ErrorText appends a full stop only when the message ends in a character that sorts
 * after '.', with the same result for std::string and QString.
 */
#include "ErrorText.h"

#include <gtest/gtest.h>

namespace gravlok {
namespace {

struct Case {
    std::string message;
    std::string shown;
};

TEST(ErrorText, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
    // ')' and ',' come before '.' in ASCII and are left alone, while '/', digits and letters come
    // after it and get a stop; an empty message stays empty.
    const Case cases[] = {
        {"File not found", "File not found."},
        {"Display mode cannot be changed (640x480 24bit)",
         "Display mode cannot be changed (640x480 24bit)"},
        {"Ends in a stop.", "Ends in a stop."},
        {"Ends in a comma,", "Ends in a comma,"},  // "," sorts before "."
        {"I/O error 5", "I/O error 5."},           // digits sort after "."
        {"Ends in a slash/", "Ends in a slash/."},
        {"Größe", "Größe."},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorText(c.message), c.shown) << c.message;
        EXPECT_EQ(ErrorText(QString::fromStdString(c.message)).toStdString(), c.shown) << c.message;
    }
}

}  // namespace
}  // namespace gravlok
