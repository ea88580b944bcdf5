#include <gtest/gtest.h>

#include <string>

#include <QString>

#include "platform/shared/QtText.hpp"

using namespace morvane;

TEST(QtText, AssignUtf8WritesWhatQtWritesInTheStorageItHas)
{
    const struct {
        QString text;
        std::string utf8;
    } cases[] = {
        {QString(), ""},
        {QStringLiteral("plain ASCII"), "plain ASCII"},
        {QStringLiteral("café – 東京"), "caf\xC3\xA9 \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC"},
        {QString::fromUtf8("clef \xF0\x9D\x84\x9E end"), "clef \xF0\x9D\x84\x9E end"},
        // Surrogates without their partner, alone, at the end and reversed.
        {QString(QChar(0xD834)) + QStringLiteral("x"), "?x"},
        {QStringLiteral("x") + QChar(0xD834), "x?"},
        {QString(QChar(0xDD1E)) + QChar(0xD834), "??"},
    };
    for (const auto &c : cases) {
        // A longer string before, and a shorter one: neither leaves anything behind.
        for (std::string out : {std::string(64, 'z'), std::string("z")}) {
            assignUtf8(out, c.text);
            EXPECT_EQ(out, c.utf8) << c.text.toStdString();
            EXPECT_EQ(out, c.text.toStdString());
        }
    }

    // Non-ASCII at every position of the four-unit steps, between ASCII runs.
    for (int at = 0; at < 9; ++at) {
        QString text = QString(9, QChar(u'a'));
        text[at] = QChar(u'ß');
        text += QString::fromUtf8("\xF0\x9F\x99\x82") + QStringLiteral("tail");
        std::string out;
        assignUtf8(out, text);
        EXPECT_EQ(out, text.toStdString()) << at;
    }

    std::string buffer;
    const QString large(100'000, QChar(u'é'));
    assignUtf8(buffer, large);
    const char *storage = buffer.data();
    assignUtf8(buffer, large.left(99'999));
    EXPECT_EQ(buffer.data(), storage);
    EXPECT_EQ(buffer.size(), 199'998u);
}
