/*
 * Holds a small catalogue of recommended products as constant tables and turns it into database
 * rows and PNG photos. The rows go in first, each product with a bare photo path; once the
 * service's address is known, a second step puts that address in front of the path. A request for
 * a photo looks the item code up in the same product table and draws the picture from the
 * product's colour and shape, with no image file or cache behind it. The tables refer to each
 * other by code alone, so a changed code has to be changed in each table that uses it.
 */
#include "DemoRecommendations.h"

#include <httplib.h>

#include <array>
#include <cstdint>
#include <string>

#include "CentralDatabase.h"
#include "DemoRows.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::Rows;

constexpr const char* kPrPhotoFolder = "/photos/pr/";

// The English text is written twice, as the group's own descr and as its "en" row; the Greek text
// goes only into the "el" row. Categories, collections and products follow the same pattern.
struct DemoPrGroup {
    const char* code;
    const char* descr;
    const char* greek;
};
constexpr std::array<DemoPrGroup, 2> kPrGroups{
    {{"SKIN", "Skin care", "Περιποίηση επιδερμίδας"}, {"HAIR", "Hair care", "Περιποίηση μαλλιών"}}};
// club, group: the first club offers both groups, the second the skin care alone.
constexpr std::array<std::array<const char*, 2>, 3> kPrGroupsPerClub{
    {{"CL01", "SKIN"}, {"CL01", "HAIR"}, {"CL02", "SKIN"}}};

struct DemoPrCategory {
    const char* code;
    const char* descr;
    const char* greek;
    int sort;
};
// Written out of their display order, which the sort column gives.
constexpr std::array<DemoPrCategory, 4> kPrCategories{{{"NIGHT", "Night care", "Νυχτερινή φροντίδα", 3},
                                                       {"CLEAN", "Cleansing", "Καθαρισμός", 1},
                                                       {"CARE", "Day care", "Ημερήσια φροντίδα", 2},
                                                       {"STYLE", "Styling", "Χτένισμα", 4}}};

struct DemoPrCollection {
    const char* code;
    const char* descr;
    const char* greek;
    int sort;
};
constexpr std::array<DemoPrCollection, 2> kPrCollections{
    {{"PREMIUM", "Premium line", "Σειρά premium", 2}, {"ESSENT", "Essentials", "Βασικά", 1}}};

// The full texts and the collection may be null, as for PR006, and are passed on to cell() as they
// are. The item code may not: prProductNamed() compares it with a string, and photoPath() builds
// the photo's path from it.
struct DemoPrProduct {
    const char* item;
    const char* descr;
    const char* fullDescr;
    const char* greek;
    const char* greekFull;
    const char* collection;  // nullptr: none
    int usedDaily;           // 0 no time, 1 AM, 2 PM, 3 both
    std::uint32_t colour;    // 0xRRGGBB of the photo's jar
    bool bottle;             // a bottle, else a jar
};
// The array size must equal the number of rows. A size one too large would still compile, but
// leave a last product with a null item, which the string comparison in prProductNamed() must not
// meet. Codes may hold only letters, digits, "_" and "-", because the route in addRoutes() matches
// nothing else.
constexpr std::array<DemoPrProduct, 11> kPrProducts{{
    {"PR001", "Gentle cleansing gel", "A soap-free gel for every skin type; rinse with warm water.",
     "Απαλό τζελ καθαρισμού", "Τζελ χωρίς σαπούνι για κάθε τύπο επιδερμίδας.", "ESSENT", 3, 0x4F8FC0, true},
    {"PR002", "Micellar water", "Removes make-up without rubbing.", "Νερό micellaire",
     "Αφαιρεί το μακιγιάζ χωρίς τρίψιμο.", "ESSENT", 1, 0x8FC7D8, true},
    {"PR003", "Exfoliating scrub", "Fine grains for a smooth skin, twice a week.", "Απολεπιστικό",
     "Λεπτοί κόκκοι για λεία επιδερμίδα, δύο φορές την εβδομάδα.", "PREMIUM", 2, 0xC9875B, false},
    {"PR004", "Hydrating day cream", "Light cream that keeps the skin moist all day.", "Ενυδατική κρέμα ημέρας",
     "Ελαφριά κρέμα που ενυδατώνει όλη την ημέρα.", "ESSENT", 1, 0xE4B7C8, false},
    {"PR005", "Vitamin C serum", "Brightens a tired skin; a few drops in the morning.", "Ορός βιταμίνης C",
     "Λαμπερή επιδερμίδα με λίγες σταγόνες το πρωί.", "PREMIUM", 1, 0xE8A23A, true},
    {"PR006", "Sun protection SPF 50", nullptr, "Αντηλιακό SPF 50", nullptr, nullptr, 1, 0xF2D04B, true},
    {"PR007", "Night repair cream", "Rich cream that works while the customer sleeps.", "Κρέμα νυκτός",
     "Πλούσια κρέμα που δρα κατά τον ύπνο.", "PREMIUM", 2, 0x5B5EA6, false},
    {"PR008", "Eye contour balm", "Soothes the skin around the eyes.", "Βάλσαμο ματιών",
     "Καταπραΰνει την περιοχή των ματιών.", nullptr, 3, 0x9B7BB8, false},
    {"PR009", "Mild shampoo", "For daily washing, also of coloured hair.", "Ήπιο σαμπουάν",
     "Για καθημερινό λούσιμο, και για βαμμένα μαλλιά.", "ESSENT", 3, 0x5FAF7A, true},
    {"PR010", "Styling cream", "Holds the style without weighing the hair down.", "Κρέμα χτενίσματος",
     "Κρατά το χτένισμα χωρίς να βαραίνει τα μαλλιά.", nullptr, 0, 0xB0B0B0, false},
    {"PR011", "Argan hair oil", "A drop on the tips in the evening.", "Λάδι argan μαλλιών",
     "Μια σταγόνα στις άκρες το βράδυ.", "PREMIUM", 2, 0xA8742E, true},
}};

// group, category, item
struct DemoPrRelation {
    const char* group;
    const char* category;
    const char* item;
};
// Each product stands in one relation here. A category can serve several groups: CLEAN lists three
// products under SKIN and one under HAIR, so a category's products depend on the group too.
constexpr std::array<DemoPrRelation, 11> kPrRelations{{
    {"SKIN", "CLEAN", "PR001"},
    {"SKIN", "CLEAN", "PR002"},
    {"SKIN", "CLEAN", "PR003"},
    {"SKIN", "CARE", "PR004"},
    {"SKIN", "CARE", "PR005"},
    {"SKIN", "CARE", "PR006"},
    {"SKIN", "NIGHT", "PR007"},
    {"SKIN", "NIGHT", "PR008"},
    {"HAIR", "CLEAN", "PR009"},
    {"HAIR", "STYLE", "PR010"},
    {"HAIR", "STYLE", "PR011"},
}};

// The pointer leads into the constant table, so it stays valid for the whole run and nobody frees
// it. The comparison is exact, with upper and lower case distinct: "pr001" finds nothing.
const DemoPrProduct* prProductNamed(const std::string& item) {
    for (const DemoPrProduct& p : kPrProducts)
        if (item == p.item) return &p;
    return nullptr;
}

// ---- A small PNG writer: 8-bit RGB, the image data in stored (uncompressed) deflate blocks ----

std::uint32_t pngCrc32(const std::string& bytes, std::size_t from) {
    // Built on the first call and kept. The initialisation of a local static is done once even
    // when several server threads ask for their first photo together.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Works from the lowest bit up, with the CRC-32 polynomial in its bit-reversed form.
            // For n = 128 seven shifts bring the value to 1, and the eighth step gives 0xEDB88320
            // ^ 0, so t[128] is 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // PNG wants the register to start with all bits set and to be inverted at the end. Bytes
    // before `from` are left out, so a chunk can be summed in place at the end of the growing
    // file.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = table[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends the highest byte first, as PNG stores its numbers: 160 becomes 00 00 00 A0. The shift
// has to be a signed type, since the loop ends when it falls to -8.
void pngPut32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. That is why `start` is taken after the length is written. An empty chunk such as IEND
// still gets its length of 0 and a checksum over its four letters.
void pngChunk(std::string& png, const char* type, const std::string& data) {
    pngPut32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png += type;
    png += data;
    pngPut32(png, pngCrc32(png, start));
}

// Wraps the bytes as a zlib stream without compressing them: a two-byte header, the stored blocks,
// then an Adler-32 checksum. A photo's 76960 bytes need two blocks, of 65535 and 11425 bytes, and
// come out as 76976: 2 for the header, 5 for each block's head and 4 for the checksum.
std::string pngZlibStored(const std::string& raw) {
    std::string out("\x78\x01", 2);
    std::size_t offset = 0;
    // The test comes last so that empty input still yields one block of length 0 marked as the
    // last; a deflate stream without a final block is incomplete.
    do {
        // A stored block gives its length in 16 bits, so 65535 is the most it can carry.
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        // The lowest bit marks the last block and the next two, both 0, mean "stored". The
        // remaining bits are padding, as the length has to start on a byte boundary.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        // The length is followed by its complement, both with the low byte first. For 11425
        // (0x2CA1) the four bytes are A1 2C 5E D3.
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    // Adler-32 runs over the raw bytes, not over the block heads. Reducing both sums at each step
    // keeps them below 65521, so they fit the two halves of 32 bits. A single byte 5 gives a = 6
    // and b = 6, hence 0x00060006. The byte is read as unsigned, or values above 127 would count
    // as negative.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // Highest byte first, unlike the block lengths above.
    pngPut32(out, (b << 16) | a);
    return out;
}

// The photo: a light background, the product's jar or bottle in its colour with a darker cap and a white label.
std::string drawPrPhoto(const DemoPrProduct& product) {
    constexpr int kSize = 160;
    const int r = static_cast<int>((product.colour >> 16) & 0xFF);
    const int g = static_cast<int>((product.colour >> 8) & 0xFF);
    const int b = static_cast<int>(product.colour & 0xFF);
    // The right and bottom edges are exclusive. Each pair of left and right edges adds up to 160,
    // which centres the shape: a bottle body covers 58 to 101, a jar body 36 to 123. The cap ends
    // where the body begins.
    const int bodyLeft = product.bottle ? 58 : 36, bodyRight = product.bottle ? 102 : 124;
    const int bodyTop = product.bottle ? 52 : 78, bodyBottom = 140;
    const int capLeft = product.bottle ? 68 : 40, capRight = product.bottle ? 92 : 120;
    const int capTop = product.bottle ? 28 : 60;
    std::string raw;
    // Each row takes one filter byte and three bytes per pixel: 160 * 481 = 76960 bytes in all.
    raw.reserve(static_cast<std::size_t>(kSize) * (1 + 3 * kSize));
    for (int y = 0; y < kSize; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < kSize; ++x) {
            int pr = 246, pg = 244, pb = 240;
            const bool body = x >= bodyLeft && x < bodyRight && y >= bodyTop && y < bodyBottom;
            const bool cap = x >= capLeft && x < capRight && y >= capTop && y < bodyTop;
            const bool label = body && x >= bodyLeft + 6 && x < bodyRight - 6 && y >= bodyTop + 22 && y < bodyTop + 44;
            // The label lies within the body, so it has to be tested first; otherwise the body's
            // colour would cover it.
            if (label) {
                pr = pg = pb = 252;
            } else if (body) {
                pr = r, pg = g, pb = b;
            } else if (cap) {
                // Multiplying before dividing keeps the integer result from becoming 0. For PR001
                // (0x4F8FC0) the cap is 47, 85, 115 from 79, 143, 192.
                pr = r * 3 / 5, pg = g * 3 / 5, pb = b * 3 / 5;
            } else if (y >= bodyBottom && y < bodyBottom + 6 && x >= bodyLeft - 4 && x < bodyRight + 4) {
                pr = 214, pg = 210, pb = 204;  // its shadow
            }
            raw.push_back(static_cast<char>(pr));
            raw.push_back(static_cast<char>(pg));
            raw.push_back(static_cast<char>(pb));
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    pngPut32(header, kSize);
    pngPut32(header, kSize);
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first two.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method, no interlace
    pngChunk(png, "IHDR", header);
    // The order is fixed by the format: the header first, the image data next, IEND last.
    pngChunk(png, "IDAT", pngZlibStored(raw));
    pngChunk(png, "IEND", "");
    return png;
}

}  // namespace

// The prefix and ".png" are spelled out again in the pattern of addRoutes(), so both must change
// together.
std::string DemoRecommendations::photoPath(const std::string& item) { return kPrPhotoFolder + item + ".png"; }

std::vector<std::string> DemoRecommendations::itemCodes() {
    std::vector<std::string> codes;
    for (const DemoPrProduct& p : kPrProducts) codes.emplace_back(p.item);
    return codes;
}

std::optional<std::string> DemoRecommendations::photoPng(const std::string& item) {
    const DemoPrProduct* product = prProductNamed(item);
    if (!product) return std::nullopt;
    return drawPrPhoto(*product);
}

// Plain inserts, with no test for rows that are there already.
void DemoRecommendations::add(CentralDatabase& database) {
    Rows groups(database, "pr_group", {"code", "descr", "active"});
    Rows groupNames(database, "pr_group_lang_descr", {"code", "language", "descr"});
    for (const DemoPrGroup& g : kPrGroups) {
        groups.add({cell(g.code), cell(g.descr), cell(1)});
        groupNames.add({cell(g.code), cell("en"), cell(g.descr)});
        groupNames.add({cell(g.code), cell("el"), cell(g.greek)});
    }
    Rows perClub(database, "pr_group_per_club", {"club", "pr_group"});
    for (const auto& [club, group] : kPrGroupsPerClub) perClub.add({cell(club), cell(group)});
    Rows categories(database, "pr_categ", {"code", "descr", "sort", "active"});
    Rows categoryNames(database, "pr_categ_lang_descr", {"code", "language", "descr"});
    for (const DemoPrCategory& c : kPrCategories) {
        categories.add({cell(c.code), cell(c.descr), cell(c.sort), cell(1)});
        categoryNames.add({cell(c.code), cell("en"), cell(c.descr)});
        categoryNames.add({cell(c.code), cell("el"), cell(c.greek)});
    }
    Rows collections(database, "pr_collection", {"code", "descr", "descr2", "sort"});
    Rows collectionNames(database, "pr_collection_lang_descr", {"code", "language", "descr"});
    for (const DemoPrCollection& c : kPrCollections) {
        collections.add({cell(c.code), cell(c.descr), cell(nullptr), cell(c.sort)});
        collectionNames.add({cell(c.code), cell("en"), cell(c.descr)});
        collectionNames.add({cell(c.code), cell("el"), cell(c.greek)});
    }
    Rows products(
        database, "pr_item",
        {"item", "descr", "full_descr", "pr_collection", "used_daily", "active", "photo_path", "is_download"});
    Rows productNames(database, "pr_item_lang_descr", {"code", "language", "descr", "full_descr"});
    for (const DemoPrProduct& p : kPrProducts) {
        // The path alone until the service knows its address (pointPhotosAt).
        products.add({cell(p.item), cell(p.descr), cell(p.fullDescr), cell(p.collection), cell(p.usedDaily), cell(1),
                      cell(photoPath(p.item)), cell(0)});
        productNames.add({cell(p.item), cell("en"), cell(p.descr), cell(p.fullDescr)});
        productNames.add({cell(p.item), cell("el"), cell(p.greek), cell(p.greekFull)});
    }
    Rows relations(database, "pr_rel_per_item", {"pr_group", "pr_categ", "item", "dbupddate"});
    // These rows set dbupddate themselves; the other tables filled here are written without naming
    // such a column.
    for (const DemoPrRelation& r : kPrRelations)
        relations.add({cell(r.group), cell(r.category), cell(r.item), cell(kContentUpdated)});
}

void DemoRecommendations::pointPhotosAt(CentralDatabase& database, const std::string& serviceAddress) {
    for (const DemoPrProduct& p : kPrProducts) {
        const std::string address = serviceAddress + photoPath(p.item);
        // IS NOT also counts a null photo_path as different, where <> would skip that row. Rows
        // with the right address are not updated, so a restart at the same address causes no
        // change. ?1 is bound once and used in both places.
        database.query("UPDATE pr_item SET photo_path = ?1 WHERE item = ?2 AND photo_path IS NOT ?1",
                       {ns::Value(address), ns::Value(p.item)});
    }
}

void DemoRecommendations::addRoutes(httplib::Server& server) {
    // The group captures the item code without its extension. A name with other characters, such
    // as a second dot or a slash, does not match and never reaches this handler; a well-formed but
    // unknown code gets the 404 below.
    server.Get(R"(/photos/pr/([A-Za-z0-9_-]+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
        if (auto png = photoPng(req.matches[1])) {
            res.set_content(*png, "image/png");
            return;
        }
        res.status = 404;
        res.set_content("No such photo", "text/plain; charset=utf-8");
    });
}

}  // namespace devserver
