/*
 * Keeps compaction advice for each session: it decides when to ask the generator, checks the
 * answer and falls back to a fixed option. `consider` gathers the inputs, lets the trigger decide,
 * and either records a hold or registers a run under a new token and queues it. `run` asks at most
 * twice and stores its outcome only while that token is still the session's current one. Advice,
 * statuses and running entries are kept by session id, and `forget` drops all three.
 */
#include "app/claude/compact/CompactAdvisorModel.hpp"

#include <set>

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include "app/claude/generate/GenerationAnswer.hpp"
#include "core/claude/compact/CompactAdvicePrompt.hpp"
#include "core/claude/compact/CompactAdviceSchema.hpp"
#include "core/claude/generate/ClaudeGenerationRequest.hpp"
#include "core/claude/narrative/ContextNarrativeValidator.hpp"
#include "core/shared/Error.hpp"

namespace morvane {
namespace {

QString qtText(const ClaudeSessionID &id)
{
    return QString::fromStdString(id.rawValue);
}

std::vector<CompactOption> parsedOrNone(const std::string &answer)
{
    try {
        return CompactAdviceSchema::parse(answer);
    } catch (const Failure<CompactAdviceSchema::Failure> &) {
        // A malformed answer counts as one without options; the retry says so.
        return {};
    }
}

} // namespace

CompactAdvisorModel::CompactAdvisorModel(std::shared_ptr<ClaudeGenerating> generator,
                                         Privacy privacy, IsEnabled isEnabled, QObject *parent)
    : QObject(parent), m_generator(std::move(generator)),
      m_refusing(std::make_shared<RefusingClaudeGenerator>()), m_privacy(std::move(privacy)),
      m_isEnabled(std::move(isEnabled))
{
}

// Serves both as the advice stored after an unsuccessful run and as what `options` returns while a
// session under pressure has none stored.
const std::vector<CompactOption> &CompactAdvisorModel::fallbackOptions()
{
    static const std::vector<CompactOption> options{
        {CompactStrategy::continueThread,
         "/compact Keep the current task and its files.",
         {"Current task", "Open files"}}};
    return options;
}

std::string CompactAdvisorModel::message(const ClaudeGenerationError &error)
{
    return generationFailureMessage(error);
}

// Lists the options that break a rule first, then one entry for each repeated strategy. The first
// use of a strategy is not a repeat: strategies A, B, A add one entry, for the third option. The
// second loop also sees options the first one rejected, so one option can be listed twice.
std::vector<CompactPromptRejection>
CompactAdvisorModel::reasons(const std::vector<CompactOption> &options,
                             const CompactPromptRules::IsKnown &isKnown)
{
    std::vector<CompactPromptRejection> out;
    for (const auto &option : options) {
        if (auto rejection = CompactPromptRules::reject(option, isKnown)) {
            out.push_back(std::move(*rejection));
        }
    }
    std::set<CompactStrategy> seen;
    for (const auto &option : options) {
        if (!seen.insert(option.strategy).second) {
            out.push_back(CompactPromptRejection::duplicateStrategy(option.strategy));
        }
    }
    // Options that are each valid but too few leave this empty; the retry then says that too
    // few survived.
    return out;
}

// Both callbacks are asked on each check and nothing is cached, so a changed setting counts from
// the next attempt of a run already under way.
bool CompactAdvisorModel::isPermitted() const
{
    return m_privacy() != ClaudePrivacyMode::metadataOnly && m_isEnabled();
}

std::shared_ptr<ClaudeGenerating> CompactAdvisorModel::generatorForAttempt() const
{
    // Permission withdrawn after the decision takes the ordinary failure path.
    return isPermitted() ? m_generator : m_refusing;
}

std::optional<QFuture<void>> CompactAdvisorModel::consider(const ClaudeSessionState &state,
                                                           Date now)
{
    // This refers into `state`, which may be gone when the queued call runs; the lambda below
    // therefore captures a copy.
    const auto &id = state.session.id;
    // Quick: no project files and no instruction texts, so nothing is read from disk.
    auto manifest = ContextNarrativeManifest::make(state, {}, {});
    const auto previous = advice(id);
    const Date since = previous ? previous->generatedAt : Date::min();

    CompactAdviceTrigger::Inputs inputs;
    inputs.now = now;
    inputs.previous = previous;
    inputs.urgency = state.compactUrgency();
    inputs.manifestHash = manifest.hash();
    inputs.contextTokens = manifest.contextTokens;
    inputs.contextWindowSize = manifest.contextWindowSize;
    // Without earlier advice the whole manifest counts as new, so 5 files give 5. With earlier
    // advice only what the manifest reports since `generatedAt` counts.
    inputs.newFilesSincePrevious = static_cast<std::int64_t>(
        previous ? manifest.filesEntered(since).size() : manifest.files.size());
    inputs.compactionsSincePrevious = static_cast<std::int64_t>(
        previous ? manifest.compactionsSince(since).size() : manifest.compactions.size());
    inputs.sessionHasEnded = state.session.endedAt.has_value();
    inputs.isGenerating = m_running.contains(id);
    inputs.isPermitted = isPermitted();

    const auto decision = CompactAdviceTrigger::decide(inputs);
    if (const auto hold = decision.held()) {
        // The fallback stays explained until a run replaces it or generation is forbidden.
        if (status(id).is(Status::Case::unverified) &&
            !hold->is(CompactAdviceTrigger::Hold::Case::notPermitted)) {
            return std::nullopt;
        }
        setStatus(id, Status::held(*hold));
        return std::nullopt;
    }

    setStatus(id, Status::generating());
    // Each run takes a new number. If run 4 is forgotten and run 5 starts for the same session,
    // run 4 finds 5 in the entry and knows it is outdated.
    const auto token = m_nextToken++;
    // Only the queued call, and later the run, own the promise. If the call is dropped, destroying
    // the unfinished promise cancels the future, so nobody waits on it forever.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    auto finished = done->future();
    // The entry must exist before the run starts, since `run` looks for its token ahead of the
    // first attempt and stops without it.
    m_running.insert_or_assign(id, Run{token, finished});
    emit runningChanged(qtText(id));

    // Started from the event loop, so the run begins after `consider` has returned; a
    // model destroyed before then drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, id, manifest = std::move(manifest), urgency = inputs.urgency, now, token,
         done]() mutable {
            run(QPointer(this), std::move(id), std::move(manifest), urgency, now, token,
                std::move(done));
        },
        Qt::QueuedConnection);
    return finished;
}

// The arguments are held by value because the coroutine outlives the call that starts it and may
// outlive the model. After each `co_await`, `self` has to be checked again before use.
QCoro::Task<> CompactAdvisorModel::run(QPointer<CompactAdvisorModel> self, ClaudeSessionID id,
                                       ContextNarrativeManifest manifest, CompactUrgency urgency,
                                       Date now, std::uint64_t token,
                                       std::shared_ptr<QPromise<void>> done)
{
    const ContextNarrativeValidator::Vocabulary vocabulary(manifest);
    const CompactPromptRules::IsKnown isKnown = [&vocabulary](std::string_view reference) {
        return vocabulary.contains(reference);
    };
    auto prompt = CompactAdvicePrompt::text(manifest, urgency);

    std::optional<Outcome> outcome;
    for (int attempt = 1; attempt <= 2 && !outcome; ++attempt) {
        // A destroyed model or a forgotten session receives nothing, and is not asked for.
        if (!self || !self->isCurrent(id, token)) {
            break;
        }
        auto asking = askGenerator(
            self->generatorForAttempt(),
            ClaudeGenerationRequest{prompt, claudeGenerationModel, claudeGenerationTimeout});
        auto answer = co_await asking;
        // A failed request ends the run without a retry; the second attempt is only for an answer
        // with too few accepted options.
        if (!answer.text) {
            outcome = Outcome{fallbackOptions(), Status::failed(std::move(answer.failure))};
            break;
        }
        // An answer may be megabytes long: it is read and checked off the main thread, which
        // the run's frame (and the vocabulary in it) outlives by awaiting the result.
        auto checking = QtConcurrent::run([text = std::move(*answer.text), &isKnown, attempt] {
            auto options = parsedOrNone(text);
            auto accepted = CompactPromptRules::accept(options, isKnown);
            std::vector<CompactPromptRejection> against;
            // The reasons serve only the retry prompt, so they are not worked out on the second
            // attempt.
            if (accepted.size() < 2 && attempt == 1) {
                against = reasons(options, isKnown);
            }
            return std::pair(std::move(accepted), std::move(against));
        });
        auto [accepted, against] = co_await checking;
        // One accepted option on the first attempt leads to a retry. Two on the second then become
        // the advice with status idle, while one or none gives the fallback with status
        // unverified.
        if (accepted.size() >= 2) {
            outcome = Outcome{std::move(accepted), Status::idle()};
        } else if (attempt == 1) {
            // The second request carries the entire first prompt with the retry text after it, not
            // the retry text alone.
            prompt += "\n\n" + CompactAdvicePrompt::retry(against);
        } else {
            // Even one valid option left is not advice: the plain compaction replaces it.
            outcome = Outcome{fallbackOptions(), Status::unverified()};
        }
    }

    // The model may have been destroyed, or the session forgotten or given a newer run, during the
    // last await, so the check is repeated before anything is stored.
    if (outcome && self && self->isCurrent(id, token)) {
        // Time, token counts and hash are those `consider` saw, not those at the finish, so
        // changes during the run can still count as new next time.
        self->setAdvice(id, CompactAdvice{id, std::move(outcome->options), urgency, now,
                                          manifest.contextTokens, manifest.contextWindowSize,
                                          manifest.hash()});
        self->setStatus(id, std::move(outcome->status));
        self->m_running.erase(id);
        emit self->runningChanged(qtText(id));
    }
    // This is reached even when the outcome was discarded: a finished future says that the run is
    // over, not that advice was stored.
    done->finish();
}

bool CompactAdvisorModel::isCurrent(const ClaudeSessionID &id, std::uint64_t token) const
{
    const auto run = m_running.find(id);
    return run != m_running.end() && run->second.token == token;
}

// A request in flight is not stopped. Its run loses its entry here, finds itself no longer current
// at the next check and drops its outcome.
void CompactAdvisorModel::forget(const ClaudeSessionID &id)
{
    if (m_advice.erase(id) > 0) {
        emit adviceChanged(qtText(id));
    }
    if (m_statuses.erase(id) > 0) {
        emit statusChanged(qtText(id));
    }
    if (m_running.erase(id) > 0) {
        emit runningChanged(qtText(id));
    }
}

std::vector<CompactOption> CompactAdvisorModel::options(const ClaudeSessionState &state) const
{
    // Stored advice is only hidden here, not erased, so it is offered again if the urgency
    // returns.
    if (state.compactUrgency() == CompactUrgency::none || state.session.endedAt) {
        return {};
    }
    if (const auto kept = m_advice.find(state.session.id); kept != m_advice.end()) {
        return kept->second.options;
    }
    // A session under pressure always offers at least the plain compaction.
    return fallbackOptions();
}

CompactAdvisorModel::Status CompactAdvisorModel::status(const ClaudeSessionID &id) const
{
    const auto it = m_statuses.find(id);
    return it == m_statuses.end() ? Status::idle() : it->second;
}

std::optional<CompactAdvice> CompactAdvisorModel::advice(const ClaudeSessionID &id) const
{
    const auto it = m_advice.find(id);
    return it == m_advice.end() ? std::nullopt : std::optional(it->second);
}

void CompactAdvisorModel::setStatus(const ClaudeSessionID &id, Status status)
{
    const auto it = m_statuses.find(id);
    // An unchanged status sends no signal, so repeated `consider` calls that end in the same hold
    // stay silent.
    if (it != m_statuses.end() && it->second == status) {
        return;
    }
    m_statuses.insert_or_assign(id, std::move(status));
    emit statusChanged(qtText(id));
}

void CompactAdvisorModel::setAdvice(const ClaudeSessionID &id, CompactAdvice advice)
{
    const auto it = m_advice.find(id);
    if (it != m_advice.end() && it->second == advice) {
        return;
    }
    // Storing comes before the signal, so a slot that reads the advice back gets the new one.
    m_advice.insert_or_assign(id, std::move(advice));
    emit adviceChanged(qtText(id));
}

} // namespace morvane
