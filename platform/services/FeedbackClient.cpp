/*
 * Turns feedback text into an outbox entry with the contact, app key, app version and time, and
 * hands it to the outbox with the endpoint set at that moment. Blank text stops before that. The
 * feedback screen gets only a weak reference to the client.
 */
#include "platform/services/FeedbackClient.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/services/FeedbackViewController.h"

#include <algorithm>

namespace svc {

namespace {

constexpr std::string_view kVersionKey = "CFBundleShortVersionString";

bool isBlank(const std::string& text) {
    // Empty text counts as blank too, since all_of holds for an empty range.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

FeedbackClient& FeedbackClient::shared() {
    // Owned by a shared_ptr, because weak_from_this() in feedbackViewController() needs one to
    // give a usable reference.
    static const auto client = std::make_shared<FeedbackClient>();
    return *client;
}

FeedbackClient::FeedbackClient() = default;

void FeedbackClient::setAppKey(std::string key) { _appKey = std::move(key); }

Outbox::Entry FeedbackClient::entryFor(const std::string& text, const std::string& contact) const {
    Outbox::Entry entry;
    entry["text"] = text;
    entry["contact"] = contact;
    entry["app_key"] = _appKey;
    // A bundle without a version gives an empty field, not a missing one.
    entry["version"] = fnd::Bundle::main().infoString(kVersionKey).value_or("");
    entry["time"] = Outbox::timestamp(fnd::Date::now());
    return entry;
}

bool FeedbackClient::send(const std::string& text, const std::string& contact) {
    if (isBlank(text))
        return false;
    _outbox.deliver(entryFor(text, contact), fnd::Settings::current().feedbackEndpoint());
    return true;
}

std::shared_ptr<ui::ViewController> FeedbackClient::feedbackViewController() {
    return std::make_shared<FeedbackViewController>(weak_from_this());
}

}  // namespace svc
