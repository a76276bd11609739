// The board's metrics.
#include "board/metrics.h"

#include <prometheus/text_serializer.h>

namespace kelto1::board {

// The two counter families gain one series per label set at first use; the histogram and the gauge
// carry no labels and are made here once. Verification times above 10 seconds fall only into the
// +Inf bucket.
Metrics::Metrics()
    : registry_(std::make_shared<prometheus::Registry>()),
      requests_(prometheus::BuildCounter()
                    .Name("kelto1_board_requests_total")
                    .Help("HTTP requests answered, by status")
                    .Register(*registry_)),
      verdicts_(prometheus::BuildCounter()
                    .Name("kelto1_board_verifications_total")
                    .Help("Replays verified, by verdict and the kind of refusal")
                    .Register(*registry_)),
      verify_seconds_(prometheus::BuildHistogram()
                          .Name("kelto1_board_verification_seconds")
                          .Help("Wall time of one verification")
                          .Register(*registry_)
                          .Add({}, prometheus::Histogram::BucketBoundaries{0.05, 0.1, 0.25, 0.5, 1, 2, 5, 10})),
      queue_(prometheus::BuildGauge()
                 .Name("kelto1_board_queue_depth")
                 .Help("Submissions waiting for a verifier")
                 .Register(*registry_)
                 .Add({})) {}

// Each distinct status code is its own series, so 200 and 404 give two.
void Metrics::Request(int status) { requests_.Add({{"status", std::to_string(status)}}).Increment(); }

void Metrics::Verified(const std::string& verdict, const std::string& reason, double seconds) {
  // Accepted verdicts get an empty reason, so the reason label takes only ReasonKind's few values
  // or empty, whatever the refusal's text.
  verdicts_.Add({{"verdict", verdict}, {"reason", verdict == "accepted" ? "" : ReasonKind(reason)}}).Increment();
  // Every verdict is timed, accepted or refused.
  verify_seconds_.Observe(seconds);
}

void Metrics::QueueDepth(double depth) { queue_.Set(depth); }

std::string Metrics::Text() {
  prometheus::TextSerializer serializer;
  // Collect takes the figures as they stand at this call.
  return serializer.Serialize(registry_->Collect());
}

std::string ReasonKind(const std::string& reason) {
  // The first phrase of the list found anywhere in the reason wins; a reason holding none of them
  // is labelled decoder.
  for (const char* kind : {"diverged", "did not finish", "too long", "took too long", "verifier", "start state",
                           "larger than"})
    if (reason.find(kind) != std::string::npos) {
      std::string label = kind;
      for (char& c : label)
        if (c == ' ') c = '_';
      return label;
    }
  return "decoder";
}

}  // namespace kelto1::board
