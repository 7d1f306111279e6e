// Draws a navigation + table screen with pictures into a 640 x 960 canvas, as the desktop window does
// for every frame. Goal: at least 120 frames a second on one core (under 8.3 ms a frame). The second
// benchmark measures a frame after a text-only change (one label's text), layout included.

#include "platform/graphics/RasterContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A single-coloured picture whose colour depends on i. The casts wrap modulo 256: for i = 7 the
// first byte is 280 - 256 = 24, the second 115 and the third 195.
gfx::ImageRef picture(int i) {
    std::vector<std::uint8_t> px;
    for (int p = 0; p < 72 * 72; ++p)
        px.insert(px.end(), {std::uint8_t(40 * i), std::uint8_t(255 - 20 * i), std::uint8_t(90 + 15 * i), 255});
    return gfx::Image::create(72, 72, std::move(px), 2);
}

class Goods : public ui::TableViewDataSource {
public:
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 40; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& p) override {
        // A reused cell still shows its former row, so the texts, picture and accessory are all
        // set again below, whichever way the cell was obtained.
        auto cell = table.dequeueReusableCellWithIdentifier("goods");
        if (!cell)
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "goods");
        cell->textLabel()->setText(p.row % 3 == 0 ? "限时特价 商品 " + std::to_string(p.row) : "Goods item " + std::to_string(p.row));
        cell->detailTextLabel()->setText("Only " + std::to_string(10 + p.row) + ".90 today");
        // The picture is built anew on each call, so its cost falls on whatever makes the table
        // ask for a row. The remainder keeps i within 0 to 7.
        cell->imageView()->setImage(picture(static_cast<int>(p.row % 8)));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

// Members are destroyed in reverse order, so the hold on the data source is released after those
// on the table and the window.
struct Screen {
    std::shared_ptr<Goods> goods = std::make_shared<Goods>();
    ui::Ref<ui::Window> window = ui::Window::create();
    ui::Ref<ui::TableView> table = ui::TableView::create({0, 0, 320, 416});
    std::unique_ptr<gfx::RasterContext> canvas;

    Screen() {
        table->setDataSource(goods);
        auto list = ui::ViewController::create();
        list->setView(table);
        list->navigationItem()->setTitle("Today's goods");
        window->setRootViewController(ui::NavigationController::createWithRootViewController(list));
        window->makeKeyAndVisible();
        ui::View::flushPendingUpdates();
        window->layoutIfNeeded();
        table->reloadData();
        // BM_FrameAfterTextOnlyChange takes the first visible cell right after construction,
        // before any frame() call, so the rows must be in place by the end of this pass.
        window->layoutIfNeeded();
        auto made = gfx::RasterContext::create({320, 480}, 2, true);
        if (made)
            canvas = std::move(*made);
    }

    // Pending updates and layout come before drawing, so that a text set just before the call
    // shows in this frame. The canvas is reused, and the white fill covers what the previous frame
    // left.
    void frame() {
        ui::View::flushPendingUpdates();
        window->layoutIfNeeded();
        canvas->setFillColor(gfx::Color::whiteColor());
        canvas->fillRect({0, 0, 320, 480});
        ui::renderWindow(*window, *canvas);
    }
};

void BM_NavigationTableFrame(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.frame();
        benchmark::DoNotOptimize(screen.canvas->pixelData());
    }
    // kIsRate divides the iteration count by the measured time; the goal of 120 frames a second is
    // 1000 / 120 = 8.3 ms each.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NavigationTableFrame)->Unit(benchmark::kMillisecond);

void BM_FrameAfterTextOnlyChange(benchmark::State& state) {
    Screen screen;
    auto label = screen.table->visibleCells().front()->textLabel();
    int n = 0;
    for (auto _ : state) {
        // The counter makes each text differ from the last, so no iteration sets the text already
        // there.
        label->setText("Price now " + std::to_string(++n));
        screen.frame();
        benchmark::DoNotOptimize(screen.canvas->pixelData());
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameAfterTextOnlyChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
