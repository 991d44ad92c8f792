// The barcode scanner of the sales documents, as the card screen uses it: a screen whose view stands in for the
// keyboard of a text field and which reports the texts it decodes. Found by the class name
// "BarcodeScannerViewController"; null where the program has no such class.
//
// Ownership: the caller owns the scanner; the scanner holds its delegate weakly. Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Object.h"

namespace ui {
class ViewController;
}

// What the scanner tells its host; both operations are optional (a host that leaves one out ignores it).
class BarcodeScannerViewControllerDelegate {
public:
    virtual ~BarcodeScannerViewControllerDelegate() = default;
    // Decoded texts (at least one, none empty).
    virtual void barcodeScannerViewControllerDidOutputWithMetadataObjects(ns::Object* scanner,
                                                                          const std::vector<std::string>& texts) {
        (void)scanner, (void)texts;
    }
    // The scanner asks to be closed: its close button (the sender), or null from its no-camera alert.
    virtual void barcodeScannerViewControllerDidCloseButtonTapped(ns::Object* scanner,
                                                                  const std::shared_ptr<ns::Object>& sender) {
        (void)scanner, (void)sender;
    }
};

class BarcodeScannerInterface {
public:
    virtual ~BarcodeScannerInterface() = default;
    virtual void setBarcodeDelegate(const std::weak_ptr<BarcodeScannerViewControllerDelegate>& delegate) = 0;

    struct Scanner {
        std::shared_ptr<ui::ViewController> screen;
        std::shared_ptr<BarcodeScannerInterface> interface;
    };
    // A new scanner; both parts null without the class.
    static Scanner newScanner();
};
