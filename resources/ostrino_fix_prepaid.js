// Run by the web cashier after every finished page: it only reads the page. The page's title names the
// screen; a page without one is named by its first heading.
(function () {
    if (document.title) {
        return document.title;
    }
    var headings = document.getElementsByTagName("h1");
    return headings.length > 0 ? headings[0].textContent : "";
})();
