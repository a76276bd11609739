// The board's figures in Prometheus' text format (prometheus-cpp's core; the board serves
// them itself at /metrics, so no second web server runs beside it).
#pragma once

#include <memory>
#include <string>

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>

namespace kelto1::board {

class Metrics {
 public:
  Metrics();
  void Request(int status);
  void Verified(const std::string& verdict, const std::string& reason, double seconds);
  void QueueDepth(double depth);
  std::string Text();

 private:
  std::shared_ptr<prometheus::Registry> registry_;
  prometheus::Family<prometheus::Counter>& requests_;
  prometheus::Family<prometheus::Counter>& verdicts_;
  prometheus::Histogram& verify_seconds_;
  prometheus::Gauge& queue_;
};

// A refusal's reason as a metric's label: a few kinds, never the line itself.
std::string ReasonKind(const std::string& reason);

}  // namespace kelto1::board
