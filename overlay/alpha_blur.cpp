#include "overlay/alpha_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qh {
namespace {

// Weights of a normalised Gaussian kernel from -radius to +radius, radius = ceil(3 sigma).
std::vector<double> gaussianKernel(double sigma) {
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    const double w = std::exp(-(i * i) / (2 * sigma * sigma));
    weights[static_cast<std::size_t>(i + radius)] = w;
    sum += w;
  }
  for (auto& w : weights) w /= sum;
  return weights;
}

// Convolves `count` values spaced `step` apart, starting at `first`, with `kernel`.
void convolveLine(std::uint8_t* first, int count, int step, const std::vector<double>& kernel,
                  std::vector<double>& scratch) {
  const int radius = static_cast<int>(kernel.size() / 2);
  scratch.assign(static_cast<std::size_t>(count), 0.0);
  for (int i = 0; i < count; ++i) {
    const double value = first[static_cast<std::ptrdiff_t>(i) * step];
    if (value == 0) continue;
    const int from = std::max(0, i - radius), to = std::min(count - 1, i + radius);
    for (int j = from; j <= to; ++j) {
      scratch[static_cast<std::size_t>(j)] += value * kernel[static_cast<std::size_t>(j - i + radius)];
    }
  }
  for (int i = 0; i < count; ++i) {
    const double rounded = std::round(std::clamp(scratch[static_cast<std::size_t>(i)], 0.0, 255.0));
    first[static_cast<std::ptrdiff_t>(i) * step] = static_cast<std::uint8_t>(rounded);
  }
}

}  // namespace

void blurAlpha(std::uint8_t* data, int width, int height, int stride, double sigma) {
  if (!(sigma > 0) || width <= 0 || height <= 0) return;
  const auto kernel = gaussianKernel(sigma);
  std::vector<double> scratch;
  for (int y = 0; y < height; ++y) convolveLine(data + static_cast<std::ptrdiff_t>(y) * stride, width, 1, kernel, scratch);
  for (int x = 0; x < width; ++x) convolveLine(data + x, height, stride, kernel, scratch);
}

}  // namespace qh
