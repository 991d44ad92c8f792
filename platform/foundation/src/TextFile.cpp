#include "ns/TextFile.h"

#include <string_view>

#include "ns/FileManager.h"
#include "ns/Strings.h"

namespace ns {

namespace {

bool startsWith(const Data& data, std::initializer_list<std::uint8_t> mark) {
    if (data.size() < mark.size()) return false;
    std::size_t i = 0;
    for (std::uint8_t byte : mark) {
        if (data[i++] != byte) return false;
    }
    return true;
}

// UTF-16 units after the mark, converted; nullopt for an odd byte count or an unpaired surrogate.
std::optional<std::string> fromUtf16Bytes(const Data& data, bool bigEndian) {
    const std::size_t count = data.size() - 2;
    if (count % 2 != 0) return std::nullopt;
    std::u16string units;
    units.reserve(count / 2);
    for (std::size_t i = 2; i < data.size(); i += 2) {
        const char16_t high = data[bigEndian ? i : i + 1];
        const char16_t low = data[bigEndian ? i + 1 : i];
        units.push_back(static_cast<char16_t>(high << 8 | low));
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xd800 && unit <= 0xdbff) {
            if (i + 1 >= units.size() || units[i + 1] < 0xdc00 || units[i + 1] > 0xdfff) return std::nullopt;
            ++i;
        } else if (unit >= 0xdc00 && unit <= 0xdfff) {
            return std::nullopt;
        }
    }
    return fromUtf16(units);
}

}  // namespace

std::optional<std::string> stringFromDataDetectingEncoding(const Data& data, StringEncoding* used) {
    std::optional<std::string> text;
    StringEncoding encoding = StringEncoding::UTF8;
    if (startsWith(data, {0xef, 0xbb, 0xbf})) {
        std::string rest(data.begin() + 3, data.end());
        if (isWellFormedUtf8(rest)) text = std::move(rest);
    } else if (startsWith(data, {0xfe, 0xff})) {
        encoding = StringEncoding::UTF16BigEndian;
        text = fromUtf16Bytes(data, true);
    } else if (startsWith(data, {0xff, 0xfe})) {
        encoding = StringEncoding::UTF16LittleEndian;
        text = fromUtf16Bytes(data, false);
    } else {
        std::string all(data.begin(), data.end());
        if (isWellFormedUtf8(all)) text = std::move(all);
    }
    if (text && used) *used = encoding;
    return text;
}

std::optional<std::string> stringWithContentsOfFileUsedEncoding(const std::string& path, StringEncoding* used,
                                                                Error* error) {
    std::optional<Data> bytes = FileManager::defaultManager().contentsAtPath(path, error);
    if (!bytes) return std::nullopt;
    std::optional<std::string> text = stringFromDataDetectingEncoding(*bytes, used);
    if (!text) {
        setError(error, Error::withDescription(FileManager::kCocoaErrorDomain, kFileReadUnknownStringEncoding,
                                               "The file could not be read as text: " + path));
    }
    return text;
}

}  // namespace ns
