#pragma once
// Sample scenes that open one result or pause screen over a range with made-up match
// numbers, for looking at the screens: "resultscomplete", "resultslose", "resultspause",
// "resultsbattle" (an online win) and "resultstwoplayer".
namespace vantor {

class Engine;
struct Scene;

void BuildResultsViewScene(Engine& engine, const Scene& scene);

}  // namespace vantor
