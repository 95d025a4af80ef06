#include "app/components/note_sheet/note_rules.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

TEST(NoteSheetRulesTest, TheSavedNoteIsTrimmedAndMayBeEmpty) {
    EXPECT_EQ(NoteSheetRules::savedNote("  no onions \n"), "no onions");
    EXPECT_EQ(NoteSheetRules::savedNote("   \t"), "");
    EXPECT_FALSE(NoteSheetRules::savedNote("").isNull());
}

TEST(EmailValidatorTest, RequiredEmptyAndMalformedAddresses) {
    struct Case {
        QString text;
        bool required;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"", false, std::nullopt},
        {"  ", false, std::nullopt},
        {"", true, QString("Email address is required")},
        {"   ", true, QString("Email address is required")},
        {"ann@example", false, QString("Please enter a valid email address")},
        {"ann example.com", true, QString("Please enter a valid email address")},
        {"ann@example.com", true, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(EmailValidator::validate(c.text, c.required), c.error) << c.text.toStdString();
}

}  // namespace
}  // namespace brelo
