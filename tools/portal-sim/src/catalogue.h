/*
 * Holds the sellable products and currencies as compile-time tables, so they need no loading and
 * are never freed. The two find functions return pointers into these tables, or nullptr for an
 * unknown key or code, which a caller must test for.
 */
#pragma once

// The portal's fixed catalogue: the twelve products a store can offer and the
// currencies a store can price in.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct Product
{
    std::string_view key;
    std::string_view name;
    // Whole cents keep the price exact: 999 means 9.99 a month.
    std::int64_t wholesaleCents; // monthly
    std::string_view description;
};

// The size is written out, so adding a product means raising it too. Too many rows fail to
// compile, but too few would compile and leave blank entries with an empty key.
inline constexpr std::array<Product, 12> kProducts = { {
    { "website_builder", "Website Builder", 999, "Drag-and-drop sites with hosting included" },
    { "vpn", "VPN", 499, "Private browsing on every device" },
    { "crm", "CRM", 1499, "Contacts, deals and pipelines" },
    { "ai_business_tools", "AI Business Tools", 1999, "Writing, summaries and assistants for teams" },
    { "web_hosting", "Web Hosting", 750, "Managed hosting with daily backups" },
    { "docsign", "DocSign", 699, "Legally binding e-signatures" },
    { "appointments", "Appointments", 599, "Online booking with reminders" },
    { "cloud_storage", "Cloud Storage", 399, "Shared drives with version history" },
    { "business_phone", "Business Phone", 1299, "Virtual numbers, voicemail and call routing" },
    { "invoice_ai", "Invoice AI", 899, "Invoices that draft and chase themselves" },
    { "social_media_automation", "Social Media Automation", 1199, "Scheduled posts across networks" },
    { "wp_plugin_installer", "WP Plugin Installer", 299, "One-click plugin bundles for WordPress" },
} };

[[nodiscard]] const Product *findProduct(std::string_view key);

struct Currency
{
    std::string_view code;
    std::string_view symbol;
};

// Symbols outside ASCII are written as escapes, which keeps the source plain ASCII.
inline constexpr std::array<Currency, 10> kCurrencies = { {
    { "USD", "$" },
    { "EUR", "\u20ac" },
    { "GBP", "\u00a3" },
    { "CAD", "CA$" },
    { "AUD", "A$" },
    { "NGN", "\u20a6" },
    { "BRL", "R$" },
    { "INR", "\u20b9" },
    { "AED", "\u062f.\u0625" },
    { "JOD", "\u062f.\u0627" },
} };

[[nodiscard]] const Currency *findCurrency(std::string_view code);

// Where a new custom domain must point.
inline constexpr std::string_view kCnameTargetLabel = "stores";
