// CancellationSets: the records to save, in one transaction and in list order, to cancel a finalised store
// document, a stand-alone loyalty gift exchange or a customer activity. Nothing is saved here: every record in the
// list is already changed (cancel flags, stamps, cleared links), and the caller saves the list in one call, so the
// change-log rows of the saved records carry the cancellation to the server.
//
//     auto records = CancellationSets::prepareCancelForDt(header);   // header first, then source, lines, ...
//     NEBOrmModel::saveModelsArray(*records, &error);
//
// Dt::prepareCancelForDt, Gt::prepareCancelForGtItems and At::prepareCancelForAt answer these lists.
// Threads: any thread; records are read through the connection holder.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "orm/NEBOrmModel.h"

class At;
class Dt;
class Gt;

class CancellationSets {
public:
    using Records = std::vector<std::shared_ptr<NEBOrmModel>>;

    // The header (cancelled, update stamps), a source document whose forward link names it (link cleared), its
    // lines; for customer sales the sales-line copies (not for the default customer) and the linked activities
    // (unlinked, with their appointments from the second related line on); when points are counted for the
    // document, its line points (curdate now) and gift exchanges (cancelled). Nullopt for a null header.
    static std::optional<Records> prepareCancelForDt(const std::shared_ptr<Dt>& header);
    // The exchange of the row: the document's own set when it belongs to a document that may be cancelled (none
    // when that document is cancelled already or may not be); else its active rows cancelled with the set of the
    // activity linked to it. Nullopt without the row's key or when the exchange cannot be cancelled.
    static std::optional<Records> prepareCancelForGtItems(const std::shared_ptr<Gt>& row);
    // The activity (cancelled, update stamps) and the campaign contact it recorded, whose activity, status and
    // contact way go back to those of the latest remaining activity. Nullopt for a null activity.
    static std::optional<Records> prepareCancelForAt(const std::shared_ptr<At>& activity);
};
