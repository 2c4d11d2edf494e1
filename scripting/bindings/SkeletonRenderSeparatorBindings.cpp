/*
 * Exposes the sorting controls of the component that draws one skeleton in several parts, so that
 * scripts can place other renderers between them.
 */
#include "scripting/bindings/Bindings.h"
#include "skeleton/SkeletonAnimation.h"

namespace orv {

void BindSkeletonRenderSeparator(bind::Registry& registry) {
    using skeleton::SkeletonRenderSeparator;
    // With a base of 10 and a step of 5, part 0 sorts at 10 and part 2 at 20, which leaves four
    // free orders between neighbouring parts.
    registry
        .Class<SkeletonRenderSeparator>("SkeletonRenderSeparator",
                                        "Draws a skeleton's parts through several renderers.")
        .Property("baseSortingOrder", &SkeletonRenderSeparator::BaseSortingOrder,
                  &SkeletonRenderSeparator::SetBaseSortingOrder,
                  "Part i sorts at base + i x sortingStep.")
        .Property("sortingStep", &SkeletonRenderSeparator::SortingStep,
                  &SkeletonRenderSeparator::SetSortingStep, "Orders between parts.");
}

}  // namespace orv
