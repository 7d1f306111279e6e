/*
 * Enters the toolkit's classes in the runtime under their names, each with its base class where it
 * has a registered one. The entries form several separate trees: controllers, models, table items,
 * views, shapes and styles, with the style sheet on its own. Within each tree a base is entered
 * before the classes derived from it.
 */
#include "platform/ui/UiClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Model.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StyleSheet.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/Styles.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/URLRequestModel.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The name is a plain string that nothing here ties to the type, so a misspelt one still compiles
// and only shows when a lookup by name misses. A new class goes below its base.
void registerClasses() {
    rt::registerClass<ViewController>("ViewController");
    rt::registerClass<Model>("Model");
    rt::registerClass<URLRequestModel, Model>("URLRequestModel");
    rt::registerClass<ModelViewController, ViewController>("ModelViewController");
    // The chain follows the bases given here: TableViewController, ModelViewController,
    // ViewController.
    rt::registerClass<TableViewController, ModelViewController>("TableViewController");
    rt::registerClass<NavigationController, ViewController>("NavigationController");
    rt::registerClass<ImagePickerController, NavigationController>("ImagePickerController");
    // Without a second type the class is the root of its own tree; the items below name it as
    // their base.
    rt::registerClass<TableItem>("TableItem");
    rt::registerClass<TableTextItem, TableItem>("TableTextItem");
    rt::registerClass<TableSubtitleItem, TableItem>("TableSubtitleItem");
    rt::registerClass<TableMoreButton, TableItem>("TableMoreButton");

    rt::registerClass<View>("View");
    rt::registerClass<Control, View>("Control");
    rt::registerClass<Label, View>("Label");
    rt::registerClass<Button, Control>("Button");
    rt::registerClass<ImageView, View>("ImageView");
    rt::registerClass<ScrollView, View>("ScrollView");
    rt::registerClass<URLImageView, View>("URLImageView");
    rt::registerClass<StyledView, View>("StyledView");
    rt::registerClass<StyledLabel, StyledView>("StyledLabel");
    // Entered under Control like Button, not under StyledView as StyledLabel is.
    rt::registerClass<StyledButton, Control>("StyledButton");

    rt::registerClass<Shape>("Shape");
    rt::registerClass<RoundedRectangleShape, Shape>("RoundedRectangleShape");
    // Styles form a tree apart from shapes, although some of them have shapes in their names.
    rt::registerClass<Style>("Style");
    rt::registerClass<ShapeStyle, Style>("ShapeStyle");
    rt::registerClass<BoxStyle, Style>("BoxStyle");
    rt::registerClass<InsetStyle, Style>("InsetStyle");
    rt::registerClass<SolidFillStyle, Style>("SolidFillStyle");
    rt::registerClass<LinearGradientFillStyle, Style>("LinearGradientFillStyle");
    rt::registerClass<SolidBorderStyle, Style>("SolidBorderStyle");
    rt::registerClass<FourBorderStyle, Style>("FourBorderStyle");
    rt::registerClass<ShadowStyle, Style>("ShadowStyle");
    rt::registerClass<InnerShadowStyle, Style>("InnerShadowStyle");
    rt::registerClass<ImageStyle, Style>("ImageStyle");
    rt::registerClass<BlendStyle, Style>("BlendStyle");
    rt::registerClass<TextStyle, Style>("TextStyle");
    rt::registerClass<ContentStyle, Style>("ContentStyle");
    rt::registerClass<PartStyle, Style>("PartStyle");
    rt::registerClass<StyleSheet>("StyleSheet");
}

}  // namespace ui
