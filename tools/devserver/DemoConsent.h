// DemoConsent: the demo content of the customers' consent, so that the consent screens, the consent status of the
// customer profile and the consent history have something to show.
//
//     DemoConsent::add(database);        // inside DemoData::generate's transaction, after the customers
//
// Two parameterisations of the consent, each tied to one store so that the other stores keep working without any:
//   - "TP01" for the first club in the first store ("ST01"): the consent comes before a new customer's form
//     (gdpr_step 1) and the terms and the first variable must be accepted ("term,term_variable1"); terms in HTML with
//     a link, a loyalty term, a policy, a summary with column and title marks, two variables (the second governs the
//     consultation module, 2), and the channels SMS, e-mail and phone;
//   - "TP02" for the second club in the second store ("ST02"): a signature is required (req_status 2); its terms
//     carry link mark-up ("<url>address</url><link>text</link>").
// An older parameterisation, "TP00", applies nowhere any more: the oldest changes of the history were made under it,
// with its own variable order. Every text is in English and Greek.
//
// Consent records for the first four demo customers ("C00001" to "C00004") and the history of their changes
// (customer_term_trace), which the devices read through the server's consent-history report; the fifth ("C00005")
// consented under TP00 only: its consent is outdated and expired and its stored validity asks for a signature, so
// its customer page shows the validity mark. The five belong to the first store, where their consents apply. A trace's expiry date
// stays empty and no signature image is kept in the demo.
//
// DemoData lists the tables it fills with their synchronisation modules. The content is the same on every machine:
// fixed lists and fixed dates. Threads: as DemoData::generate.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoConsent {
public:
    // Writes the rows (the caller holds the transaction). Throws SqlError when a table or column is missing.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
