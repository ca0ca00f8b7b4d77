#include "site/script_text.h"

#include <gtest/gtest.h>

// Inside a script or a style sheet a character CP932 cannot hold is written
// as that language's escape (a numeric reference would show as its own
// letters there); outside them, and for characters CP932 holds, nothing
// changes.
TEST(ScriptText, CharactersOutsideTheCodePageBecomeEscapesOnlyInScriptsAndStyles) {
    struct Case {
        const char* html;
        const char* expected;
    };
    for (const Case& c : {
             Case{"<p>〜🍣</p>", "<p>〜🍣</p>"},
             Case{"<script type=\"text/javascript\">alert('日本〜🍣¥');</script>〜",
                  "<script type=\"text/javascript\">alert('日本\\u301C\\uD83C\\uDF63\\u00A5');</script>〜"},
             Case{"<STYLE>p:after{content:'−'}</STYLE><p>−</p>", "<STYLE>p:after{content:'\\2212 '}</STYLE><p>−</p>"},
             Case{"<style>x{content:'🍣'}", "<style>x{content:'\\1F363 '}"},  // never closed
             Case{"<script>var a = 1;</script>", "<script>var a = 1;</script>"},
         })
        EXPECT_EQ(ScriptText::readableInPage(QString::fromUtf8(c.html)), QString::fromUtf8(c.expected)) << c.html;
}
