// manualmaker writes the user manuals that the application bundle ships, one PDF per language, through the ui
// library's PDF renderer:
//
//     manualmaker <bundle folder> <output folder>
//
// The bundle folder gives the font faces (its "Fonts" folder); the output folder receives "manual_en.pdf" and
// "manual_el.pdf". Answers 0 when every manual was written, 1 otherwise (with the reason on standard error).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/PdfRenderer.h"
#include "ui/TextLayout.h"

namespace {

// Holds bare pointers, which is enough for string literals because they live as long as the
// program; text built at run time would need an owner.
struct Section {
    const char* heading;
    const char* text;
};

// The code becomes part of the file name: "en" gives "manual_en.pdf". Each inner list of pages is
// one printed page. Page breaks are set by hand, as writeManual() does not carry text over to the
// next page, so the sections of a list must fit on one sheet.
struct Manual {
    const char* code;
    const char* title;
    const char* subtitle;
    const char* pageWord;  // "Page", followed by the page number
    std::vector<std::vector<Section>> pages;
};

const std::vector<Manual>& manuals() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A further language needs only another entry here, as main() and writeManual() go by
    // the entries; its letters must be covered by the fonts. The first page has less room for
    // sections than the others because it also carries the title and subtitle.
    static const std::vector<Manual> kManuals = {
        {"en",
         "User manual",
         "The store application for tablets and phones",
         "Page",
         {{{"What the application does",
            "The application is the tool with which the staff of a store serve its customers. It keeps the "
            "customers of the store with their contact details, addresses and the clubs they belong to, and "
            "records their consent, with signatures, to the store's terms and to the ways the store may contact "
            "them."},
           {"Working offline",
            "Everything is kept on the device in an encrypted database, so the application works without a "
            "network. When a connection is there, the device and the central server exchange their changes in "
            "the background."},
           {"Customers",
            "Search for a customer by name, phone, card or code, open the customer's page to see the history, "
            "the consultations and the recommendations, and edit the customer's details, address and consent."}},
          {{"Sales documents",
            "Write orders, invoices and returns for a customer, with the items, prices, discounts and loyalty "
            "points of the store, and send them to the central server."},
           {"Agenda and reminders",
            "Plan appointments and to-dos with customers; the device reminds you before they start."},
           {"Notifications, mail and reports",
            "Read the notifications sent to the store, write mails to customers and to support, and look at "
            "reports and targets, which can be shared as PDF files or printed."},
           {"This manual",
            "Choose the language of the manual with the selector at the top of the screen; the manual opens "
            "again at the page you were reading."}}}},
        {"el",
         "Εγχειρίδιο χρήσης",
         "Η εφαρμογή του καταστήματος για tablet και κινητά",
         "Σελίδα",
         {{{"Τι κάνει η εφαρμογή",
            "Η εφαρμογή είναι το εργαλείο με το οποίο το προσωπικό του καταστήματος εξυπηρετεί τους πελάτες. "
            "Κρατά τους πελάτες του καταστήματος με τα στοιχεία επικοινωνίας, τις διευθύνσεις και τα clubs "
            "τους, και καταγράφει τη συγκατάθεσή τους, με υπογραφή, στους όρους του καταστήματος και στους "
            "τρόπους επικοινωνίας."},
           {"Εργασία χωρίς σύνδεση",
            "Όλα φυλάσσονται στη συσκευή σε κρυπτογραφημένη βάση δεδομένων, ώστε η εφαρμογή να δουλεύει και "
            "χωρίς δίκτυο. Όταν υπάρχει σύνδεση, η συσκευή και ο κεντρικός server ανταλλάσσουν τις αλλαγές τους "
            "στο παρασκήνιο."},
           {"Πελάτες",
            "Αναζητήστε έναν πελάτη με όνομα, τηλέφωνο, κάρτα ή κωδικό, ανοίξτε τη σελίδα του για το ιστορικό, "
            "τις συμβουλές και τις προτάσεις, και αλλάξτε τα στοιχεία, τη διεύθυνση και τη συγκατάθεσή του."}},
          {{"Παραστατικά πωλήσεων",
            "Συντάξτε παραγγελίες, τιμολόγια και επιστροφές για έναν πελάτη, με τα είδη, τις τιμές, τις "
            "εκπτώσεις και τους πόντους του καταστήματος, και στείλτε τα στον κεντρικό server."},
           {"Ατζέντα και υπενθυμίσεις",
            "Προγραμματίστε ραντεβού και εργασίες με πελάτες· η συσκευή σας τα υπενθυμίζει πριν ξεκινήσουν."},
           {"Ειδοποιήσεις, email και αναφορές",
            "Διαβάστε τις ειδοποιήσεις του καταστήματος, στείλτε email σε πελάτες και στην υποστήριξη, και δείτε "
            "αναφορές και στόχους, που μπορούν να κοινοποιηθούν ως PDF ή να εκτυπωθούν."},
           {"Αυτό το εγχειρίδιο",
            "Επιλέξτε τη γλώσσα του εγχειριδίου από την επιλογή στο πάνω μέρος της οθόνης· το εγχειρίδιο "
            "ανοίγει ξανά στη σελίδα που διαβάζατε."}}}},
    };
    return kManuals;
}

// A4 portrait in PDF points, 72 to the inch.
constexpr ui::Size kPageSize{595, 842};
// About 2 cm on each side, which leaves 595 - 2 * 56 = 483 points for a line of text.
constexpr ui::Float kMargin = 56;

// Draws the text at the top of the room and answers the height it took.
ui::Float drawText(ui::GraphicsContext& c, const std::string& text, const ui::FontPtr& font, const ui::ColorPtr& color,
                   ui::Float top, ui::TextAlignment alignment = ui::TextAlignment::Left) {
    ui::TextDefaults d;
    d.font = font;
    d.color = color;
    d.alignment = alignment;
    ui::TextLayout layout(text, d);
    const ui::Float width = kPageSize.width - 2 * kMargin;
    // The width has to be set before the size is asked for, because the line breaks it causes
    // decide the height.
    layout.setWidth(width);
    const ui::Size size = layout.size();
    // Draws over the full column width and not the measured one, so that centred text is centred
    // on the page.
    layout.draw(c, ui::Rect(kMargin, top, width, size.height));
    // The caller adds this height to its own position; nothing here remembers where the last text
    // ended.
    return size.height;
}

bool writeManual(const Manual& manual, const std::string& path, ns::Error* error) {
    const ui::PdfRenderer renderer(path, kPageSize);
    // The lambda draws the whole document, and writePDF()'s result and error go to the caller
    // unchanged.
    return renderer.writePDF(
        [&](ui::PdfRendererContext& pdf) {
            const auto accent = ui::Color::rgba(0, 0.4, 0.7);
            const auto ink = ui::Color::rgba(0.1, 0.1, 0.1);
            const auto grey = ui::Color::rgba(0.45, 0.45, 0.45);
            // Counts from 1 once the first page has begun, and serves both the title test and the
            // footer.
            int number = 0;
            for (const auto& sections : manual.pages) {
                // Comes before any drawing for this page; the context is asked for afterwards,
                // once per page.
                pdf.beginPage();
                ++number;
                ui::GraphicsContext& c = pdf.context();
                // The position of the next text, measured downwards from the top edge. It starts
                // again at the margin on every page.
                ui::Float top = kMargin;
                if (number == 1) {
                    // The old position is passed in and the drawn height is then added. With a
                    // title 30 points high, the subtitle starts at 56 + 30 + 6 = 92.
                    top += drawText(c, manual.title, ui::Font::boldSystemFontOfSize(26), accent, top);
                    top += 6;
                    top += drawText(c, manual.subtitle, ui::Font::italicSystemFontOfSize(14), grey, top);
                    top += 24;
                }
                for (const Section& section : sections) {
                    top += drawText(c, section.heading, ui::Font::boldSystemFontOfSize(16), accent, top);
                    // The small gap ties a heading to its text, and the larger one after the text
                    // separates it from the next section.
                    top += 6;
                    top += drawText(c, section.text, ui::Font::systemFontOfSize(12), ink, top);
                    top += 20;
                }
                // Gives "Page 1 / 2" on the first of two pages. The footer starts at 842 - 28 - 12
                // = 802, inside the bottom margin that begins at 842 - 56 = 786, so it stays clear
                // of sections that keep to the margin. Its height is not needed, as nothing
                // follows it on the page.
                drawText(c, std::string(manual.pageWord) + " " + std::to_string(number) + " / " +
                                std::to_string(manual.pages.size()),
                         ui::Font::systemFontOfSize(10), grey, kPageSize.height - kMargin / 2 - 12,
                         ui::TextAlignment::Center);
            }
        },
        error);
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own name counts as an argument, so 3 means exactly the two folders.
    if (argc != 3) {
        std::fprintf(stderr, "usage: manualmaker <bundle folder> <output folder>\n");
        return 1;
    }
    // Must come before the first manual is written, since drawing asks for fonts and the faces
    // come from this folder.
    ui::Font::setFontBundlePath(argv[1]);
    std::error_code ec;
    // Creates missing parent folders as well. A folder that exists already is no error, so the
    // tool can be run again on the same output. The error_code form reports failure through ec and
    // not by an exception.
    std::filesystem::create_directories(argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "manualmaker: cannot make %s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    for (const Manual& manual : manuals()) {
        const std::string path = std::string(argv[2]) + "/manual_" + manual.code + ".pdf";
        ns::Error error;
        // The first failure ends the run, so manuals after it are not attempted, while those
        // written before it stay in the folder.
        if (!writeManual(manual, path, &error)) {
            std::fprintf(stderr, "manualmaker: %s: %s\n", path.c_str(), error.localizedDescription().c_str());
            return 1;
        }
    }
    return 0;
}
