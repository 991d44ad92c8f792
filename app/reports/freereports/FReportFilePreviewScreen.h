// FReportFilePreviewScreen: what the free reports screen needs of the file preview screen it makes by class name
// ("FReportFilePreviewViewController"): the report grid on screen, given before the preview's view loads. The
// preview copies the grid's table into a grid of its own that it renders; it never changes the one it was given.
//
//     auto preview = std::dynamic_pointer_cast<FReportFilePreviewScreen>(ns::Class::named(kName)->create());
//     if (preview) preview->setReportCollectionView(grid);
//
// Threads: main thread only.
#pragma once

#include <memory>

class FReportCollectionView;

class FReportFilePreviewScreen {
public:
    virtual ~FReportFilePreviewScreen() = default;
    virtual void setReportCollectionView(const std::shared_ptr<FReportCollectionView>& grid) = 0;
};
