// ZOVCollectionViewLayoutAttributes: the layout attributes that the themed collection layouts hand to their cells,
// headers, footers and border strips. Beside the platform's geometry they carry the theme to paint a view with (a
// border strip's colour or image), whether the element shows whatever rectangle is asked for (pinned elements of
// the grid), and a delegate told when a reusable view has taken them.
//
// Use: auto a = ui::CollectionViewLayoutAttributes::forCell<ZOVCollectionViewLayoutAttributes>(indexPath);
//      a->setThemeView(theme); a->setDelegate(screen);
// Ownership: theme and delegate are held weakly (the layout owns the themes). Main thread only.
#pragma once

#include <memory>

#include "ui/CollectionViewLayoutAttributes.h"

class ZOVThemeViewMethods;
class ZOVCollectionViewLayoutAttributes;
namespace ui {
class CollectionReusableView;
}

// Told when a reusable view has applied the attributes (optional: the default does nothing).
class ZOVCollectionViewLayoutAttributesDelegate {
public:
    virtual ~ZOVCollectionViewLayoutAttributesDelegate() = default;
    virtual void zovCollectionViewLayoutAttributesDidAppliedToReusableView(ZOVCollectionViewLayoutAttributes& attributes,
                                                                         ui::CollectionReusableView& view) {
        (void)attributes;
        (void)view;
    }
};

class ZOVCollectionViewLayoutAttributes : public ui::CollectionViewLayoutAttributes {
public:
    bool alwaysVisibleInElementsRect() const { return m_alwaysVisibleInElementsRect; }
    void setAlwaysVisibleInElementsRect(bool always) { m_alwaysVisibleInElementsRect = always; }
    std::shared_ptr<ZOVThemeViewMethods> themeView() const { return m_themeView.lock(); }
    void setThemeView(const std::shared_ptr<ZOVThemeViewMethods>& theme) { m_themeView = theme; }
    std::shared_ptr<ZOVCollectionViewLayoutAttributesDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ZOVCollectionViewLayoutAttributesDelegate>& delegate) {
        m_delegate = delegate;
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    bool m_alwaysVisibleInElementsRect{false};
    std::weak_ptr<ZOVThemeViewMethods> m_themeView;
    std::weak_ptr<ZOVCollectionViewLayoutAttributesDelegate> m_delegate;
};
