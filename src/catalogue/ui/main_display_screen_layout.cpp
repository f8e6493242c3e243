/*
 * Builds the catalogue window's widgets and wires each one to the browser: a search box and four
 * order tabs above the list, a scroll bar that moves the browser rather than the table, the rates,
 * supersession and stock groups, the linked group, and two rows of buttons. Every handler first
 * changes state in m_browser and then calls showPage, so the page is always redrawn from the
 * browser. buildLayout needs m_browser and m_model to exist already, because it sets the model on
 * the list and its handlers use the browser. Buttons get object names through addButton, and
 * button() and tests find them by those names.
 */
#include "catalogue/catalogue_browser.h"
#include "catalogue/ui/catalogue_page_model.h"
#include "catalogue/ui/main_display_screen.h"
#include "forms/record_form.h"
#include "forms/ui/procedure_registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

// The widgets of the catalogue window and what each button does.
namespace coreui {

// Stacks the rows top to bottom: caption and search, order tabs, list with its scroll bar, detail
// groups, linked group, buttons.
void MainDisplayScreen::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_updated = new QLabel;
    m_search = new QLineEdit;
    m_search->setObjectName("search");
    m_search->setMaxLength(35);
    m_search->setPlaceholderText("Search");
    m_totalTagged = new QLabel;
    top->addWidget(m_updated);
    top->addStretch();
    top->addWidget(m_totalTagged);
    top->addWidget(new QLabel("Search"));
    top->addWidget(m_search);
    layout->addLayout(top);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_browser->searchDescription(m_search->text().toStdString());
        // The search can leave the browser in another order. Moving the tab to match fires
        // currentChanged, and that handler returns at once because the index already equals the
        // browser's order, so the list is not sorted a second time.
        m_tabs->setCurrentIndex(static_cast<int>(m_browser->order()));
        showPage();
        m_list->setFocus();
    });

    m_tabs = new QTabBar;
    m_tabs->setObjectName("orders");
    // The tab index is cast straight to core::SortOrder, so these captions must stay in that
    // enum's order.
    for (const char* caption : {"Code", "Description", "Group", "SubGroup"})
        m_tabs->addTab(caption);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Without this guard, setting the tab from code would sort again and move the highlight.
        if (index == static_cast<int>(m_browser->order())) return;
        m_browser->setOrder(static_cast<core::SortOrder>(index));
        showPage();
        showOrderColumn();
        // The keys are sampled again because the thumb is placed along the key of the current
        // order.
        sampleKeys();
    });
    auto* tabRow = new QHBoxLayout;
    m_typed = new QLabel;
    m_typed->setObjectName("typed");
    tabRow->addWidget(m_tabs);
    tabRow->addStretch();
    tabRow->addWidget(m_typed);
    layout->addLayout(tabRow);

    auto* listRow = new QHBoxLayout;
    m_list = new QTableView;
    m_list->setObjectName("list");
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model holds only one page, so the table's own scroll bar would show only that page;
    // m_scroll moves the browser instead.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionsMovable(true);
    m_list->setColumnWidth(CataloguePageModel::Tag, 26);
    m_list->setColumnWidth(CataloguePageModel::Description, 220);
    // Keys reach the table itself and mouse presses reach its viewport, so both are filtered to
    // reach handleKey and handleClick.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &MainDisplayScreen::showPopup);
    m_scroll = new QScrollBar(Qt::Vertical);
    m_scroll->setObjectName("scroll");
    // The thumb is a fraction along the key, not a row count: with a range of 0 to 1000 a page
    // step is 1000 / 20 = 50, a twentieth of the bar.
    m_scroll->setRange(0, kThumbSteps);
    m_scroll->setPageStep(kThumbSteps / 20);
    // actionTriggered fires before the slider's value changes. Each action becomes a browser move,
    // and the value the slider would take is not used.
    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            m_browser->lineDown();
            break;
        case QAbstractSlider::SliderSingleStepSub:
            m_browser->lineUp();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            m_browser->pageDown();
            break;
        case QAbstractSlider::SliderPageStepSub:
            m_browser->pageUp();
            break;
        case QAbstractSlider::SliderToMinimum:
            m_browser->first();
            break;
        case QAbstractSlider::SliderToMaximum:
            m_browser->last();
            break;
        // While dragging, sliderPosition is already the new place, so the browser jumps along the
        // key to match it.
        case QAbstractSlider::SliderMove:
            jumpToThumb(m_scroll->sliderPosition());
            break;
        // Other actions return here and skip showPage, so they do not redraw.
        default:
            return;
        }
        showPage();
    });
    listRow->addWidget(m_list, 1);
    listRow->addWidget(m_scroll);
    layout->addLayout(listRow, 1);
    layout->addWidget(buildDetailGroups());
    layout->addWidget(buildLinkedGroup());
    layout->addWidget(buildButtons());
}

QWidget* MainDisplayScreen::buildDetailGroups() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detailGroup = new QGroupBox("Rates");
    m_detailGroup->setObjectName("rates");
    m_details = new QLabel;
    m_details->setObjectName("details");
    (new QVBoxLayout(m_detailGroup))->addWidget(m_details);
    auto* supersession = new QGroupBox("Supersession:");
    auto* superLayout = new QHBoxLayout(supersession);
    m_supersession = new QLabel;
    m_supersession->setObjectName("supersession");
    superLayout->addWidget(m_supersession, 1);
    // Shift+Forward goes straight to the part that replaces it in the end, as Latest does.
    addButton(supersession, "forward", "F&orward", [this] {
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
            m_browser->forwardToCurrent();
        else
            m_browser->forward();
        showPage();
    });
    // Latest always goes to the end of the chain, whether or not Shift is held.
    addButton(supersession, "latest", "La&test", [this] {
        m_browser->forwardToCurrent();
        showPage();
    });
    addButton(supersession, "back", "&Back", [this] {
        m_browser->back();
        showPage();
    });
    auto* stock = new QGroupBox("Stock");
    m_stock = new QLabel;
    m_stock->setObjectName("stock");
    (new QVBoxLayout(stock))->addWidget(m_stock);
    layout->addWidget(m_detailGroup, 2);
    layout->addWidget(supersession, 2);
    layout->addWidget(stock, 1);
    return row;
}

// Creates a named button that runs `action` when clicked, and adds it to the parent's layout when
// the parent has one.
QPushButton* MainDisplayScreen::addButton(QWidget* parent, const QString& name, const QString& text,
                                          std::function<void()> action) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Without this, a focused button could take Enter as the default button.
    button->setAutoDefault(false);
    if (parent->layout()) parent->layout()->addWidget(button);
    // The connection belongs to this window, so it is dropped with the window.
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

QWidget* MainDisplayScreen::buildButtons() {
    auto* bar = new QWidget;
    auto* layout = new QGridLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::vector<std::pair<QString, QString>> procedures = {{"quickOrder", "&Quick Order"},
                                                                 {"insert", "&Insert"},
                                                                 {"change", "&Change"},
                                                                 {"delete", "&Delete"}};
    // Row 0 fills left to right: refFile at 0, Quick Order, Insert, Change and Delete at 1 to 4,
    // and the two toggles at 5 and 6.
    int column = 0;
    layout->addWidget(
        addButton(bar, "refFile", "Korvo Catalog", [this] { runProcedure("KorvoCatalogExport"); }),
        0, column++);
    for (const auto& [name, text] : procedures) {
        // For "quickOrder" this chain gives Delete, but the lambda tests quickOrder first, so that
        // value is never used.
        const auto request = name == "insert"   ? core::FormRequest::Insert
                             : name == "change" ? core::FormRequest::Change
                                                : core::FormRequest::Delete;
        const bool quickOrder = name == "quickOrder";
        layout->addWidget(addButton(bar, name, text,
                                    [this, request, quickOrder] {
                                        if (quickOrder)
                                            quickOrderHighlighted();
                                        else
                                            editPart(request);
                                    }),
                          0, column++);
    }
    // Buttons that change the browse state and then show the page again: row, name, caption.
    struct PageAction {
        int row;
        const char* name;
        const char* text;
        std::function<void(core::CatalogueBrowser&)> apply;
    };
    // The toggles are created without a caption.
    layout->addWidget(
        addButton(bar, "discountToggle", "",
                  [this] { toggleDisplay(&core::CatalogueBrowser::toggleOtherDiscount); }),
        0, column++);
    layout->addWidget(
        addButton(bar, "taxToggle", "",
                  [this] { toggleDisplay(&core::CatalogueBrowser::toggleTaxDisplay); }),
        0, column++);
    const PageAction pageActions[] = {
        {1, "tag", "&Tag", [](core::CatalogueBrowser& b) { b.toggleHighlighted(); }},
        {1, "tagAll", "tag &All", [](core::CatalogueBrowser& b) { b.tagAll(); }},
        {1, "untagAll", "&Untag all", [](core::CatalogueBrowser& b) { b.untagAll(); }},
        {1, "revTags", "&Rev tags", [](core::CatalogueBrowser& b) { b.reverseTags(); }},
        {1, "showMode", "", [](core::CatalogueBrowser& b) { b.cycleShowMode(); }}};
    // One next-free column per grid row. Row 0 goes on from 7 and row 1 starts at 0, so the five
    // row-1 actions take columns 0 to 4.
    int nextColumn[2] = {column, 0};
    for (const PageAction& action : pageActions) {
        // The function is copied into the lambda so the handler does not refer to pageActions,
        // which is gone once this method returns.
        auto apply = action.apply;
        layout->addWidget(addButton(bar, action.name, action.text,
                                    [this, apply] {
                                        apply(*m_browser);
                                        showPage();
                                    }),
                          action.row, nextColumn[action.row]++);
    }
    // Close and Help follow the last row-1 action, at columns 5 and 6.
    column = nextColumn[1];
    layout->addWidget(addButton(bar, "close", "Close", [this] { closeCatalogue(); }), 1, column++);
    layout->addWidget(
        addButton(bar, "help", "Help",
                  [this] { ProcedureRegistry::instance().run("Help", this, "catalogue"); }),
        1, column++);
    return bar;
}

} // namespace coreui
