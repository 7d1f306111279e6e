#pragma once
// The picture search's screen tests: the client's tab bar (home selected) known to the tab-bar delegate,
// the sandbox on free ports with the shipped settings' addresses moved to it, empty history caches, and
// pictures made on the spot.

#include "scanner/picture/PictureSearchClasses.h"
#include "scanner/picture/PictureSearchSettings.h"
#include "scanner/picture/ZMCameraSearchShowPictureToSearchViewController.h"

#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/testing/TabBarFixture.h"

#include "core/CoreClasses.h"
#include "core/ZMMemoryCache.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/testing/SandboxFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace picturetest {

class PictureSearchFixture
    : public zm::sandboxtest::SandboxFixture<zm::tabstest::TabBarFixture<ui::testing::ScreenTest>> {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        zm::core::registerClasses();
        zm::picturesearch::registerClasses();
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabBar);
        for (const auto& cache : {zm::pictureSearchImageCache(), zm::pictureSearchThumbnailCache()})
            cache->removeAllObjects();
    }
    void TearDown() override {
        const auto queue = zm::PictureSearchSettings::queue();
        (void)runUntil([&] { return queue->runningCount() + queue->waitingCount() == 0; });
        queue->cancelAll();
        ui::ImagePickerController::setCameraFactory({});
        zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        net::Reachability::setStatusForTesting(std::nullopt);
        SandboxFixture::TearDown();
    }

    ui::Ref<ui::NavigationController> home() const { return stackAt(0); }

    // A picture of the size with a colour band on its left edge (so turns and crops show).
    static gfx::ImageRef picture(int width, int height) {
        gfx::PixelBytes pixels(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
                const bool band = x < width / 8;
                pixels[at] = band ? 200 : 40;
                pixels[at + 1] = band ? 30 : static_cast<std::uint8_t>(y * 255 / height);
                pixels[at + 2] = band ? 30 : 120;
                pixels[at + 3] = 255;
            }
        return gfx::Image::create(width, height, std::move(pixels));
    }

    // The upload screen for the picture, pushed on the home tab, once its answer (or failure) is in and
    // the framing has ended.
    ui::Ref<zm::ZMCameraSearchShowPictureToSearchViewController> searched(gfx::ImageRef image, const std::string& name,
                                                                          const std::string& type, bool fromHistory = false) {
        auto screen = zm::ZMCameraSearchShowPictureToSearchViewController::create();
        screen->setOriginalImage(std::move(image));
        screen->setImageName(name);
        screen->setImageType(type);
        screen->setIsFromHistory(fromHistory);
        home()->pushViewController(screen, false);
        EXPECT_TRUE(runUntil([&] { return screen->isSearchSuccess() || screen->isSearchFailed(); }, 60));
        advance(zm::ZMCameraSearchShowPictureToSearchViewController::kFramingDelay +
                zm::ZMCameraSearchShowPictureToSearchViewController::kFramingSeconds);
        return screen;
    }
};

}  // namespace picturetest
