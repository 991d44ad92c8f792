/*
 * Checks the hash, HMAC, key derivation, hex, Base64, random and text-to-bytes helpers against
 * fixed answers. Digest results are compared as lowercase hex through hexString, so those tests
 * also rest on that function. Decoders report bad input as an empty optional, while pbkdf2 reports
 * it as empty data. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "ns/Crypto.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Data;

TEST(Crypto, HmacSha256KnownAnswers) {
    struct Case {
        Data key;
        std::string message;
        const char* mac;
    } cases[] = {
        // RFC 4231, test cases 1 and 2.
        {Data(20, 0x0b), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {ns::dataFromString("Jefe"), "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Data(), "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ns::hexString(ns::hmacSha256(c.key, ns::dataFromString(c.message))), c.mac) << c.message;
    }
    // The string overload must agree with the Data one. Index 1 is the "Jefe" row, so reordering
    // the table breaks this line.
    EXPECT_EQ(ns::hexString(ns::hmacSha256("Jefe", "what do ya want for nothing?")), cases[1].mac);
}

TEST(Crypto, DigestKnownAnswers) {
    EXPECT_EQ(ns::hexString(ns::sha512(ns::dataFromString("abc"))),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(ns::hexString(ns::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ns::hexString(ns::sha256(Data())), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ns::sha512("abc"), ns::sha512(ns::dataFromString("abc")));
}

TEST(Crypto, Pbkdf2KnownAnswers) {
    // Published PBKDF2-HMAC-SHA1 vectors, and one SHA-256 vector.
    EXPECT_EQ(ns::hexString(ns::pbkdf2("password", ns::dataFromString("salt"), 1, 20)),
              "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    // One round would pass even if later rounds were never chained in; 4096 rounds exercise that
    // loop.
    EXPECT_EQ(ns::hexString(ns::pbkdf2("password", ns::dataFromString("salt"), 4096, 20)),
              "4b007901b765489abead49d926f721d065a429c1");
    EXPECT_EQ(ns::hexString(ns::pbkdf2("password", ns::dataFromString("salt"), 1, 32, ns::DigestAlgorithm::sha256)),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_TRUE(ns::pbkdf2("password", ns::dataFromString("salt"), 0, 20).empty());
    EXPECT_TRUE(ns::pbkdf2("password", ns::dataFromString("salt"), 1, 0).empty());
}

TEST(Crypto, HexRoundTripAndRejects) {
    // The first two bytes need a leading zero in hex, and the last two have the high bit set,
    // which a signed char would turn negative.
    Data bytes{0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(ns::hexString(bytes), "000fa5ff");
    EXPECT_EQ(ns::dataFromHex("000fa5ff"), bytes);
    EXPECT_EQ(ns::dataFromHex("000FA5FF"), bytes);
    // Empty text is valid input: the result is an optional holding no bytes, which differs from
    // the missing value expected for the texts below.
    EXPECT_EQ(ns::dataFromHex(""), Data());
    // Odd lengths, a non-hex letter, a prefix, a blank and a sign; number parsers often accept the
    // last three.
    for (const char* bad : {"0", "abc", "0g", "0x00", "00 ff", "-1"}) {
        EXPECT_FALSE(ns::dataFromHex(bad).has_value()) << bad;
    }
}

TEST(Crypto, Base64KnownAnswers) {
    // RFC 4648 section 10, and the two characters beyond letters and digits.
    struct Case {
        Data data;
        const char* text;
    } cases[] = {
        {ns::dataFromString(""), ""},
        {ns::dataFromString("f"), "Zg=="},
        {ns::dataFromString("fo"), "Zm8="},
        {ns::dataFromString("foo"), "Zm9v"},
        {ns::dataFromString("foob"), "Zm9vYg=="},
        {ns::dataFromString("fooba"), "Zm9vYmE="},
        {ns::dataFromString("foobar"), "Zm9vYmFy"},
        {Data{0xfb, 0xff, 0xbf}, "+/+/"},
    };
    // The last row's bytes split into the six-bit values 62, 63, 62, 63, which gives "+/+/".
    for (const Case& c : cases) {
        EXPECT_EQ(ns::base64Encode(c.data), c.text);
        EXPECT_EQ(ns::base64Decode(c.text), c.data) << c.text;
    }
}

TEST(Crypto, Base64DecodeIgnoresLineBreaksOnly) {
    EXPECT_EQ(ns::base64Decode("Zm9v\r\nYmFy\n"), ns::dataFromString("foobar"));
    // The break falls inside a group of four, so groups must be counted without it.
    EXPECT_EQ(ns::base64Decode("Zm\n8="), ns::dataFromString("fo"));
    // Covers incomplete groups, foreign characters, blanks other than line breaks, padding in the
    // middle, padding with no data, and data after padding. "Z===" fails because one character
    // carries six bits, less than a byte.
    for (const char* bad : {"Zm9", "Zm9vYg=", "Zm9v!", " Zm9v", "Zm=v", "====", "Zg==Zg==", "Z===", "Zm9v\t"}) {
        EXPECT_FALSE(ns::base64Decode(bad).has_value()) << bad;
    }
}

TEST(Crypto, RandomBytes) {
    Data first, second;
    ASSERT_TRUE(ns::randomBytes(32, &first));
    ASSERT_TRUE(ns::randomBytes(32, &second));
    EXPECT_EQ(first.size(), 32u);
    // Two equal draws of 32 random bytes have a chance of 1 in 2^256, so this does not fail by
    // luck.
    EXPECT_NE(first, second);

    // Filled beforehand, so that the empty result shows a request for zero bytes clears the
    // output.
    Data none{1, 2, 3};
    EXPECT_TRUE(ns::randomBytes(0, &none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(ns::randomBytes(16, nullptr));
}

TEST(Crypto, StringDataConversionsKeepBytes) {
    // Eight bytes for six characters, so a size counted in characters would fail. The literal is
    // split because the "e" would otherwise be read as another hex digit of \x9F.
    std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e\n";
    Data data = ns::dataFromString(text);
    EXPECT_EQ(data.size(), text.size());
    EXPECT_EQ(ns::stringFromData(data), text);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
